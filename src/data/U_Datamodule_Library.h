#pragma once
// The library's data module: the one database connection `Database1` through which every
// query reaches the ERP database, and the active language. One instance,
// `DataModule_Library`, lives from library load to LibExit.
#include <string>

#include "data/database.h"

namespace nimbo::data {

// Languages of the dispatcher: 1 Portuguese, 2 Spanish, 3 English.
class LanguageDispatcher {
  public:
    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language) { active_ = language; }
    static const char* languageName(int language);

  private:
    int active_ = 1;
};

class TDataModule_Library {
  public:
    TDataModule_Library();
    // Sets the session's company context (the host's context too when attached).
    void SetEmpresa(double empresa);

    Database Database1;
    LanguageDispatcher siLangDispatcher_Main;
};

// The instance of the running library; null before load and after LibExit.
extern TDataModule_Library* DataModule_Library;

// `Database1` of the data module. Throws Error when the library holds none.
Database& libraryDatabase();

}  // namespace nimbo::data
