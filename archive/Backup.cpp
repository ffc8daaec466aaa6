#include "archive/Backup.h"

#include "archive/Sha256.h"
#include "reports/ReportClock.h"
#include "reports/ReportKind.h"
#include "reports/ReportList.h"
#include "shell/AtomicFile.h"
#include "shell/RegularFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <unordered_map>

namespace plu {
namespace {

constexpr const char* kTopFiles[] = {"SYSTEM.CFG", "plumanager.LNG", "plumanager.conf"};
constexpr const char* kDataFolders[] = {"Data", "duFile"};
// A member larger than this is no file of a program directory.
constexpr la_int64_t kLargestMember = la_int64_t{1} << 32;

bool Hidden(const std::filesystem::path& path) { return path.filename().string().starts_with("."); }

bool ReadWhole(const std::filesystem::path& file, std::string& bytes, std::string& error)
{
    return ReadRegularFile(file, bytes, error) == FileReadResult::Read;
}

template <class Visit>
void ForEachDataFile(const ProgramDirs& dirs, Visit visit)
{
    std::error_code ec;
    for (const char* name : kTopFiles) {
        const std::filesystem::path file = dirs.ExeDir / name;
        if (std::filesystem::is_regular_file(file, ec))
            visit(file, std::string(name));
    }
    for (const char* folder : kDataFolders) {
        std::vector<std::pair<std::string, std::filesystem::path>> found;
        for (auto it = std::filesystem::recursive_directory_iterator(dirs.ExeDir / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (Hidden(it->path())) {
                if (it->is_directory(ec))
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_symlink(ec) || !it->is_regular_file(ec))
                continue;
            found.emplace_back(it->path().lexically_relative(dirs.ExeDir).generic_string(), it->path());
        }
        ec.clear();
        std::sort(found.begin(), found.end());
        for (const auto& [name, path] : found)
            visit(path, name);
    }
}

std::string ManifestText(const BackupContents& contents)
{
    std::string text = "# plumanager backup: the program directory it was made from, then SHA-256, size and name of every file\n";
    text += "home\t" + contents.Home.string() + "\n";
    for (const BackupMember& m : contents.Members)
        text += Sha256Hex(m.Bytes) + "\t" + std::to_string(m.Bytes.size()) + "\t" + m.Name + "\n";
    return text;
}

struct ManifestLine {
    std::string Sha;
    std::uint64_t Size = 0;
};

bool ParseBackupManifest(std::string_view text, std::filesystem::path& home,
                         std::map<std::string, ManifestLine>& lines, std::string& error)
{
    std::size_t start = 0;
    int lineNo = 0;
    bool haveHome = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.starts_with("home\t")) {
            home = std::string(line.substr(5));
            haveHome = true;
            continue;
        }
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        ManifestLine entry;
        if (tab2 == std::string_view::npos || !IsSha256Hex(line.substr(0, tab1)) ||
            std::from_chars(line.data() + tab1 + 1, line.data() + tab2, entry.Size).ptr != line.data() + tab2 ||
            tab2 + 1 >= line.size()) {
            error = "damaged: " + std::string(kBackupManifestName) + " line " + std::to_string(lineNo) + " is no entry";
            return false;
        }
        entry.Sha = std::string(line.substr(0, tab1));
        if (!lines.emplace(std::string(line.substr(tab2 + 1)), entry).second) {
            error = "damaged: " + std::string(kBackupManifestName) + " names " + std::string(line.substr(tab2 + 1)) +
                    " twice";
            return false;
        }
    }
    if (!haveHome) {
        error = "damaged: " + std::string(kBackupManifestName) + " names no program directory";
        return false;
    }
    return true;
}

// A member name a restore may write: relative, inside the program directory,
// one of the data files or under Data/ or duFile/.
bool SafeMemberName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path path(name);
    for (const auto& part : path)
        if (part == ".." || part == "." || part.empty())
            return false;
    if (std::find_if(std::begin(kTopFiles), std::end(kTopFiles), [&](const char* n) { return name == n; }) !=
        std::end(kTopFiles))
        return true;
    const std::string first = path.begin()->string();
    return (first == "Data" || first == "duFile") && std::distance(path.begin(), path.end()) >= 2;
}

bool SyncDirectory(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string ArchiveError(struct archive* a, const std::filesystem::path& file)
{
    const char* text = archive_error_string(a);
    return file.string() + ": " + (text ? text : "cannot be written");
}

bool WriteArchiveTo(int fd, const std::filesystem::path& file, const BackupContents& contents, std::string& error)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    if (archive_write_add_filter_zstd(a) != ARCHIVE_OK)
        archive_write_add_filter_gzip(a);
    bool ok = archive_write_open_fd(a, fd) == ARCHIVE_OK;
    const std::string manifest = ManifestText(contents);
    const std::time_t now = std::time(nullptr);
    auto add = [&](const std::string& name, const std::string& bytes) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, now, 0);
        bool written = archive_write_header(a, entry) == ARCHIVE_OK &&
                       archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
        archive_entry_free(entry);
        return written;
    };
    ok = ok && add(kBackupManifestName, manifest);
    for (const BackupMember& m : contents.Members)
        ok = ok && add(m.Name, m.Bytes);
    if (!ok)
        error = ArchiveError(a, file);
    if (archive_write_close(a) != ARCHIVE_OK && ok) {
        error = ArchiveError(a, file);
        ok = false;
    }
    archive_write_free(a);
    return ok;
}

} // namespace

std::uint64_t BackupContents::Bytes() const
{
    std::uint64_t total = 0;
    for (const BackupMember& m : Members)
        total += m.Bytes.size();
    return total;
}

bool GatherProgramData(const ProgramDirs& dirs, BackupContents& contents, std::string& error)
{
    contents = {};
    contents.Home = dirs.ExeDir;
    bool ok = true;
    ForEachDataFile(dirs, [&](const std::filesystem::path& file, const std::string& name) {
        if (!ok)
            return;
        BackupMember member{name, {}};
        ok = ReadWhole(file, member.Bytes, error);
        contents.Members.push_back(std::move(member));
    });
    return ok;
}

bool HoldsProgramData(const ProgramDirs& dirs)
{
    bool any = false;
    ForEachDataFile(dirs, [&](const std::filesystem::path&, const std::string&) { any = true; });
    return any;
}

bool WriteBackup(const ProgramDirs& dirs, const std::filesystem::path& file, std::string& error,
                 BackupContents* written)
{
    BackupContents contents;
    if (!GatherProgramData(dirs, contents, error))
        return false;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    const std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600); // a backup holds the shop's figures
    const std::filesystem::path temp = pattern;
    bool ok = WriteArchiveTo(fd, file, contents, error);
    if (ok && ::fsync(fd) != 0) {
        error = file.string() + ": " + std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    BackupContents check;
    if (ok && !ReadBackup(temp, check, error)) {
        error = file.string() + ": the backup written does not read back: " + error;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = file.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(dir);
    if (written)
        *written = std::move(contents);
    return true;
}

bool ReadBackup(const std::filesystem::path& file, BackupContents& contents, std::string& error)
{
    contents = {};
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        error = FileErrorText(file, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotRegularFileText(file, file);
        return false;
    }
    struct archive* a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, file.c_str(), 1 << 16) != ARCHIVE_OK) {
        error = "damaged: " + ArchiveError(a, file);
        archive_read_free(a);
        return false;
    }
    std::string manifest;
    bool haveManifest = false;
    std::unordered_map<std::string, std::size_t> seen;
    bool ok = true;
    struct archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while (ok && (status = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const char* rawName = archive_entry_pathname(entry);
        const std::string name = rawName ? rawName : "";
        const bool isManifest = name == kBackupManifestName && !haveManifest && contents.Members.empty();
        if (archive_entry_filetype(entry) != AE_IFREG || (!isManifest && !SafeMemberName(name))) {
            error = "damaged: " + file.string() + " holds " + (name.empty() ? "a member without a name" : name) +
                    ", which no backup holds";
            ok = false;
            break;
        }
        const la_int64_t size = archive_entry_size(entry);
        if (size < 0 || size > kLargestMember) {
            error = "damaged: " + file.string() + ": " + name + " has no sensible size";
            ok = false;
            break;
        }
        std::string bytes;
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const la_ssize_t n = archive_read_data(a, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got != bytes.size()) {
            error = "damaged: " + ArchiveError(a, file);
            ok = false;
            break;
        }
        if (isManifest) {
            manifest = std::move(bytes);
            haveManifest = true;
            continue;
        }
        if (!seen.emplace(name, contents.Members.size()).second) {
            error = "damaged: " + file.string() + " holds " + name + " twice";
            ok = false;
            break;
        }
        contents.Members.push_back({name, std::move(bytes)});
    }
    if (ok && status != ARCHIVE_EOF) {
        error = "damaged: " + ArchiveError(a, file);
        ok = false;
    }
    archive_read_free(a);
    if (!ok)
        return false;
    if (!haveManifest) {
        error = "damaged: " + file.string() + " does not begin with " + kBackupManifestName;
        return false;
    }
    std::map<std::string, ManifestLine> lines;
    if (!ParseBackupManifest(manifest, contents.Home, lines, error))
        return false;
    for (const BackupMember& m : contents.Members) {
        const auto line = lines.find(m.Name);
        if (line == lines.end()) {
            error = "damaged: " + m.Name + " is not named in " + kBackupManifestName;
            return false;
        }
        if (line->second.Size != m.Bytes.size() || line->second.Sha != Sha256Hex(m.Bytes)) {
            error = "damaged: " + m.Name + " is not the file " + kBackupManifestName + " names (SHA-256 or size differ)";
            return false;
        }
        lines.erase(line);
    }
    if (!lines.empty()) {
        error = "damaged: " + lines.begin()->first + " is named in " + kBackupManifestName + " but missing";
        return false;
    }
    return true;
}

namespace {

bool IsListMember(const std::string& name)
{
    for (int k = 0; k < kReportKindCount; ++k)
        if (name == std::string("Data/") + InfoOf(static_cast<ReportKind>(k)).ListFile)
            return true;
    return false;
}

// The list's entries that name a file under from now name it under to; the
// text stays as it was when none does.
bool RewriteList(std::string& text, const std::filesystem::path& from, const std::filesystem::path& to)
{
    ReportList list;
    std::string error;
    if (!ParseReportList(text, list, error))
        return false;
    const std::string prefix = from.lexically_normal().string() + "/";
    ReportList rewritten;
    rewritten.SetOpen(true);
    bool changed = false;
    for (ReportEntry entry : list.Entries()) {
        if (entry.RecvFile.starts_with(prefix)) {
            entry.RecvFile = (to / entry.RecvFile.substr(prefix.size())).string();
            changed = true;
        }
        rewritten.AppendStored(std::move(entry));
    }
    if (changed)
        text = FormatReportList(rewritten);
    return changed;
}

std::string Stamp(std::chrono::system_clock::time_point when)
{
    const std::tm local = LocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

RestoreResult RestoreBackup(const ProgramDirs& dirs, const std::filesystem::path& file, const RestoreOptions& options)
{
    RestoreResult result;
    BackupContents contents;
    if (!ReadBackup(file, contents, result.Error))
        return result;
    if (HoldsProgramData(dirs)) {
        if (!options.Force) {
            result.Refused = true;
            result.Error = dirs.ExeDir.string() + " holds data; restore --force replaces it after backing it up beside it";
            return result;
        }
        const std::filesystem::path parent = dirs.ExeDir.lexically_normal().parent_path();
        std::string base = dirs.ExeDir.lexically_normal().filename().string();
        if (base.empty())
            base = "plumanager";
        result.SafetyBackup = parent / (base + "-before-restore-" + Stamp(options.Now) + ".tar.zst");
        if (!WriteBackup(dirs, result.SafetyBackup, result.Error)) {
            result.Error = "the current data could not be backed up, nothing was restored: " + result.Error;
            result.SafetyBackup.clear();
            return result;
        }
    }
    // What the backup does not hold goes, so the directory holds what was backed up.
    std::vector<std::filesystem::path> stale;
    ForEachDataFile(dirs, [&](const std::filesystem::path& path, const std::string& name) {
        if (std::none_of(contents.Members.begin(), contents.Members.end(),
                         [&](const BackupMember& m) { return m.Name == name; }))
            stale.push_back(path);
    });
    const bool moved = contents.Home.lexically_normal() != dirs.ExeDir.lexically_normal();
    // Report files and item sets first, the lists and the manifest last: a
    // restore that stops part-way never leaves a list naming a file not there yet.
    std::stable_partition(contents.Members.begin(), contents.Members.end(), [](const BackupMember& m) {
        return !IsListMember(m.Name) && m.Name != "Data/ARCHIVE.SHA256";
    });
    // Every file is written to a hidden temporary file beside its target, the
    // file system flushed once, and only then are they renamed into place (in
    // that order) and flushed again: one flush for thousands of report files.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged; // temporary, target
    auto dropStaged = [&] {
        for (const auto& [temp, target] : staged)
            ::unlink(temp.c_str());
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (BackupMember& m : contents.Members) {
        const std::filesystem::path target = dirs.ExeDir / m.Name;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (moved && IsListMember(m.Name) && RewriteList(m.Bytes, contents.Home, dirs.ExeDir))
            ++result.ListsRewritten;
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            result.Error = FileErrorText(target, errno);
            dropStaged();
            return result;
        }
        staged.emplace_back(pattern, target);
        ::fchmod(fd, 0666 & ~mask);
        std::size_t done = 0;
        while (done < m.Bytes.size()) {
            const ssize_t n = ::write(fd, m.Bytes.data() + done, m.Bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        const int err = errno;
        ::close(fd);
        if (done != m.Bytes.size()) {
            result.Error = FileErrorText(target, err);
            dropStaged();
            return result;
        }
    }
    const int root = ::open(dirs.ExeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0)
        ::syncfs(root);
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (::rename(staged[i].first.c_str(), staged[i].second.c_str()) != 0) {
            result.Error = FileErrorText(staged[i].second, errno);
            for (std::size_t j = i; j < staged.size(); ++j)
                ::unlink(staged[j].first.c_str());
            if (root >= 0)
                ::close(root);
            return result;
        }
        ++result.Files;
    }
    if (root >= 0) {
        ::syncfs(root);
        ::close(root);
    }
    for (const std::filesystem::path& path : stale) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    result.Restored = true;
    return result;
}

std::string DatedBackupName(std::chrono::system_clock::time_point when)
{
    return "plumanager-" + Stamp(when) + ".tar.zst";
}

bool WriteDatedBackup(const ProgramDirs& dirs, const std::filesystem::path& dir, int keep,
                      std::chrono::system_clock::time_point when, std::filesystem::path& written, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    written = dir / DatedBackupName(when);
    if (!WriteBackup(dirs, written, error))
        return false;
    if (keep <= 0)
        return true;
    std::vector<std::filesystem::path> dated;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("plumanager-") && name.ends_with(".tar.zst") && name.size() == DatedBackupName(when).size())
            dated.push_back(entry.path());
    }
    std::sort(dated.begin(), dated.end());
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < dated.size(); ++i)
        std::filesystem::remove(dated[i], ec);
    return true;
}

} // namespace plu
