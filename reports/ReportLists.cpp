#include "reports/ReportLists.h"

namespace plu {

ReportLists::ReportLists(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}

std::filesystem::path ReportLists::FileOf(ReportKind kind) const { return m_dataDir / InfoOf(kind).ListFile; }

ReportList* ReportLists::Open(ReportKind kind, std::string& error)
{
    ReportList& list = ListOf(kind);
    if (!list.IsOpen() && !LoadReportList(FileOf(kind), list, error))
        return nullptr;
    return &list;
}

bool ReportLists::Save(ReportKind kind, std::string& error)
{
    const bool saved = SaveReportList(FileOf(kind), ListOf(kind), error);
    m_unsaved[static_cast<std::size_t>(kind)] = !saved;
    return saved;
}

bool ReportLists::SaveOpenLists(std::string& error)
{
    bool ok = true;
    for (const auto& info : ReportKinds()) {
        std::string failure;
        if (!Save(info.Kind, failure) && ok) {
            ok = false;
            error = failure;
        }
    }
    return ok;
}

bool ReportLists::SaveUnsavedLists(std::string& error)
{
    bool ok = true;
    for (const auto& info : ReportKinds()) {
        std::string failure;
        if (Unsaved(info.Kind) && !Save(info.Kind, failure) && ok) {
            ok = false;
            error = failure;
        }
    }
    return ok;
}

bool ReportLists::Append(ReportKind kind, const std::filesystem::path& reportFile, std::string& error)
{
    ReportList* list = Open(kind, error);
    if (!list)
        return false;
    const std::string path = reportFile.string();
    if (path.find_first_of("\t\r\n") != std::string::npos) {
        error = path + ": a path holding a tab or a line break cannot be listed";
        return false;
    }
    ReportEntry entry;
    entry.RecvKodoId = kReportKodoId;
    entry.RecvFile = path;
    list->Append(std::move(entry));
    return Save(kind, error);
}

bool ReportLists::DeleteCurrent(ReportKind kind, std::string& error)
{
    ReportList* list = Open(kind, error);
    if (!list || !list->DeleteCurrent())
        return false;
    return Save(kind, error);
}

} // namespace plu
