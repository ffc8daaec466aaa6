#pragma once
// A temporary directory of hand-made report files for the item report and
// summary tests.
#include "reports/ReportSummary.h"
#include "tests/core/ItemReportBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace plu::test {

class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("plum-report-files-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes the bytes as report file name; returns the selection entry.
    SelectedReport Report(std::int64_t id, const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return {id, path};
    }
    SelectedReport Missing(std::int64_t id) { return {id, m_dir / ("missing-" + std::to_string(id) + ".hex")}; }
    SelectedReport Empty(std::int64_t id) { return Report(id, "empty-" + std::to_string(id) + ".hex", {}); }

    std::filesystem::path m_dir;
};

} // namespace plu::test
