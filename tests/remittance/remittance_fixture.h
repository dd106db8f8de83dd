#pragma once
// The remittance writers' tests: the fixture database of tests/fixtures/remittance with
// orders 1001 to 1005 and company 2's 3001 ticked (scratch key 1), vehicles 1 to 3 (key 2),
// families 1 and 2 with groups 1 and 2 (keys 3 and 4), and an empty export folder.
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "support/test_database.h"
#include "support/test_files.h"

namespace nimbo::test {

// Every call the writers make on the progress panel, in order.
class RecordingProgress : public Progress {
  public:
    void show() override { events.push_back("show"); }
    void hide() override { events.push_back("hide"); }
    void setLabel(const std::string& text) override { events.push_back("label " + text); }
    void setMaximum(int maximum) override { events.push_back("max " + std::to_string(maximum)); }
    void setPosition(int position) override { events.push_back("pos " + std::to_string(position)); }
    void repaint() override {}
    std::vector<std::string> events;
};

class RemittanceTest : public BothBackends {
  protected:
    void SetUp() override;

    // Bytes of an expected file of tests/fixtures/remittance ("case/FILE.txt").
    static std::string expected(const std::string& name);
    // The full path a writer gives its file of `base` on the server's day, 14/12/2026.
    std::string datedPath(const std::string& base, const std::string& counter = "");
    // Names of the files in the export folder, sorted.
    std::vector<std::string> filesInFolder() const { return filesIn(folder_); }

    TestFolder work_{"nimbo-remessa"};
    // The export folder; the writers create it.
    std::filesystem::path folder_ = work_ / "exportacao";
    // The server's clock as the writers read it.
    FixedClock serverClock_{DateTime::fromYmd(2026, 12, 14, 10, 30)};
    ScriptedDialogs dialogs_;
    RecordingProgress progress_;
};

}  // namespace nimbo::test
