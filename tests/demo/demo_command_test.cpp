// The batch command's demo-db and summary subcommands, run as the demo script runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;
using nimbo::test::run;

class DemoCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("nimbo-demo-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    fs::path work_;
};

TEST_F(DemoCommandTest, CreatesTheDatabaseOnceAndSummarisesIt) {
    fs::path db = work_ / "novo" / "demo-db";
    Outcome created = run(work_, "demo-db '" + db.string() + "' --orders 40");
    ASSERT_EQ(created.code, 0) << created.err;
    EXPECT_EQ(created.out, db.string() + "\n");
    EXPECT_TRUE(fs::exists(db / "main.db"));
    EXPECT_TRUE(fs::is_directory(db / "remessas" / "3"));

    Outcome summary = run(work_, "--db '" + db.string() + "' summary");
    ASSERT_EQ(summary.code, 0) << summary.err;
    for (const char* planner : {"genérico", "Visilog", "PathFind", "Ravex 2.0", "Roadnet"})
        EXPECT_NE(summary.out.find(planner), std::string::npos) << planner << "\n" << summary.out;
    EXPECT_NE(summary.out.find("Pedidos: 40"), std::string::npos) << summary.out;

    auto before = fs::last_write_time(db / "main.db");
    Outcome again = run(work_, "demo-db '" + db.string() + "'");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("Já existe um banco de dados na pasta " + db.string()),
              std::string::npos)
        << again.err;
    EXPECT_EQ(fs::last_write_time(db / "main.db"), before);
}

TEST_F(DemoCommandTest, RejectsWrongArguments) {
    const char* cases[] = {
        "demo-db",                    // no folder
        "demo-db x --orders 0",       // nothing to generate
        "demo-db x --orders muitos",  // not a number
        "demo-db x y",                // two folders
    };
    for (const char* args : cases) {
        Outcome r = run(work_, args);
        EXPECT_EQ(r.code, 64) << args << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(work_ / "x"));
}

TEST_F(DemoCommandTest, RefusesADateThatIsNotDayMonthFourDigitYear) {
    const fs::path db = work_ / "vazio";
    ASSERT_EQ(run(work_, "install-schema --db '" + db.string() + "'").code, 0);
    const std::string base = "--db '" + db.string() + "' lists --company 1 --list pendentes ";
    const char* bad[] = {"15/11/26", "1/11/2026", "15-11-2026", "2026-11-15", "31/02/2026",
                         "15/11/2026 10:00", "15/11/20260"};
    for (const char* date : bad) {
        for (const std::string& args :
             {base + "--from '" + date + "' --to 30/11/2026", base + "--from 01/11/2026 --to '" + date + "'"}) {
            Outcome r = run(work_, args);
            EXPECT_EQ(r.code, 64) << args << "\n" << r.err;
            EXPECT_NE(r.err.find("espera uma data DD/MM/AAAA: " + std::string(date)),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "") << args;
        }
    }
    Outcome good = run(work_, base + "--from 01/11/2026 --to 30/11/2026");
    EXPECT_EQ(good.code, 0) << good.err;
}

}  // namespace
