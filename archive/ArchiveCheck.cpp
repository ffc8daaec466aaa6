#include "archive/ArchiveCheck.h"

#include "archive/ArchiveManifest.h"
#include "reports/DailyGaps.h"
#include "archive/Sha256.h"
#include "reports/ReportKind.h"
#include "reports/ReportList.h"

#include <unordered_map>
#include <unordered_set>

namespace plu {
namespace {

struct Listed {
    std::string Kind;
    std::filesystem::path File;
};

bool ReadLists(const ProgramDirs& dirs, std::vector<Listed>& listed, std::string& error)
{
    for (int k = 0; k < kReportKindCount; ++k) {
        const ReportKindInfo& info = InfoOf(static_cast<ReportKind>(k));
        ReportList list;
        if (!LoadReportList(dirs.DataDir / info.ListFile, list, error))
            return false;
        for (const ReportEntry& entry : list.Entries())
            listed.push_back({info.Name, entry.RecvFile});
    }
    return true;
}

// A report file's name as the archive writes them (upXRpt_261102_220001.hex);
// the temporary files of an interrupted write and a failed upload's ".~tmp" are none.
bool IsReportFileName(const std::string& name) { return name.size() > 4 && name.ends_with(".hex") && name[0] != '.'; }

} // namespace

std::vector<std::string> DailyGapsOfList(const ProgramDirs& dirs, std::string& error)
{
    return DailyGapLines(DailyReads(dirs, error));
}

ArchiveCheckResult CheckArchive(const ProgramDirs& dirs)
{
    ArchiveCheckResult result;
    std::vector<Listed> listed;
    if (!ReadLists(dirs, listed, result.Error))
        return result;
    Manifest manifest;
    bool exists = false;
    if (!ReadManifest(dirs, manifest, exists, result.Error))
        return result;
    // Listed files the manifest does not hold yet are recorded first, as
    // collect does: an archive from before the manifest is adopted, and
    // reports the window archived (or a run killed between the list and the
    // manifest) join it. Files already recorded keep their lines.
    {
        std::vector<NewRecord> records;
        std::error_code ec;
        for (const Listed& l : listed)
            if (std::filesystem::is_regular_file(l.File, ec))
                records.push_back({*ParseReportKind(l.Kind), l.File});
        std::unordered_set<std::string> known;
        for (const ManifestEntry& e : manifest.Entries)
            known.insert(e.File);
        std::erase_if(records, [&](const NewRecord& r) { return known.count(RecordedName(dirs, r.File)) > 0; });
        int recorded = 0;
        if ((!exists || !records.empty()) && !RecordInManifest(dirs, records, result.Error, &recorded))
            return result;
        if (!exists)
            result.Adopted = "archive adopted: " + std::to_string(recorded) + " report files recorded in " +
                             RecordedName(dirs, ManifestPath(dirs));
        else if (recorded > 0)
            result.Adopted = "manifest: " + std::to_string(recorded) + " listed report files recorded that it did not hold";
        if ((!exists || recorded > 0) && !ReadManifest(dirs, manifest, exists, result.Error))
            return result;
    }
    result.Looked = true;
    result.Problems = manifest.Problems;

    std::unordered_map<std::string, const ManifestEntry*> recorded;
    for (const ManifestEntry& entry : manifest.Entries) {
        recorded.emplace(entry.File, &entry);
        const std::filesystem::path file = ResolveRecorded(dirs, entry.File);
        std::string sha, error;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            result.Problems.push_back("missing: " + entry.File + " (" + entry.Kind + ", recorded in the manifest)");
            continue;
        }
        if (!Sha256OfFile(file, sha, error)) {
            result.Problems.push_back("unreadable: " + error);
            continue;
        }
        ++result.Files;
        if (sha != entry.Sha256)
            result.Problems.push_back("damaged: " + entry.File + " (not the SHA-256 the manifest recorded)");
    }
    std::unordered_set<std::string> listedNames;
    for (const Listed& l : listed) {
        const std::string name = RecordedName(dirs, l.File);
        listedNames.insert(name);
        if (recorded.count(name))
            continue;
        std::error_code ec;
        if (!std::filesystem::exists(l.File, ec))
            result.Problems.push_back("missing: " + l.File.string() + " (listed in " + l.Kind + ")");
        else
            result.Problems.push_back("unrecorded: " + name + " (listed in " + l.Kind + ", not in the manifest)");
    }
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dirs.DuFileDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsReportFileName(it->path().filename().string()))
            continue;
        const std::string name = RecordedName(dirs, it->path());
        if (!listedNames.count(name) && !recorded.count(name))
            result.Problems.push_back("unlisted: " + name + " (in no list and not in the manifest)");
    }
    std::string error;
    for (std::string& line : DailyGapsOfList(dirs, error))
        result.Problems.push_back(std::move(line));
    return result;
}

} // namespace plu
