#pragma once
// Database fixture for the windows: a fresh database on each backend, handed to the library
// as its data module's connection, and a modal runner that records what each modal window
// showed instead of waiting for a person.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/U_Datamodule_Library.h"
#include "support/test_database.h"
#include "ui/common/modal.h"

namespace nimbo::ui::test {

class UiDatabase : public nimbo::test::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        module_ = std::make_unique<data::TDataModule_Library>();
        module_->Database1.adoptOwn(testDatabase().openSession());
        previousModule_ = data::DataModule_Library;
        data::DataModule_Library = module_.get();
        previousRunner_ = setModalRunner([this](QDialog& d) {
            shown.push_back(d.metaObject()->className());
            int result = onModal ? onModal(d) : QDialog::Accepted;
            return result;
        });
    }
    void TearDown() override {
        if (module_) {
            setModalRunner(std::move(previousRunner_));
            data::DataModule_Library = previousModule_;
            module_.reset();
        }
        BothBackends::TearDown();
    }
    // The library's connection (the session the windows use), and the way the error window
    // asks for it.
    data::Database& library() { return module_->Database1; }
    std::function<data::Database&()> libraryAccess() {
        return [this]() -> data::Database& { return library(); };
    }
    void libraryExec(const std::string& sql,
                     const std::vector<std::pair<std::string, Value>>& params = {}) {
        data::executeSql(library(), sql, params);
    }

    // Class names of the modal windows shown, in order.
    std::vector<std::string> shown;
    // Looks at a modal window and gives its result (default: Accepted).
    std::function<int(QDialog&)> onModal;

  private:
    std::unique_ptr<data::TDataModule_Library> module_;
    data::TDataModule_Library* previousModule_ = nullptr;
    ModalRunner previousRunner_;
};

}  // namespace nimbo::ui::test
