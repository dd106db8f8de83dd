#include "data/U_Datamodule_Library.h"

#include "core/errors.h"
#include "data/installation_settings.h"
#include "data/query.h"

namespace nimbo::data {

TDataModule_Library* DataModule_Library = nullptr;

const char* LanguageDispatcher::languageName(int language) {
    switch (language) {
        case 2:
            return "Spanish";
        case 3:
            return "English";
        default:
            return "Portuguese";
    }
}

// The stored parameter list is used only for a connection of the library's own; the host's
// session parameters replace it when the host hands its connection over.
TDataModule_Library::TDataModule_Library() {
    Database1.setParameters({{"DEFAULT COMPANY", "1"}});
    Database1.setOpener(
        [](const ParameterList&) { return InstallationSettings::current().openDatabase(); });
    Database1.setRole(InstallationSettings::current().role);
}

void TDataModule_Library::SetEmpresa(double empresa) {
    Query q(Database1, "SELECT set_empresa(:empresa) AS OK");
    q.bind("empresa", empresa);
    q.open();
}

Database& libraryDatabase() {
    if (!DataModule_Library) throw Error("O módulo de dados da biblioteca não foi criado.");
    return DataModule_Library->Database1;
}

}  // namespace nimbo::data
