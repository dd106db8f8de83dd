#pragma once
// The company's export folder, "Caminho Arquivo Exportação" of its routing parameters
// (CAMINHO_GRAVACAO_ARQUIVO_EXP), as every run that writes planner files takes it.
#include <string>

#include "core/value.h"
#include "routing/routing_session.h"

namespace nimbo::routing {

struct PastaExportacao {
    std::string pasta;     // absolute; empty when the value cannot be used
    std::string mensagem;  // why it cannot be used; empty when it can
};

// The folder the value names. Not set (or only blanks), a line break inside or blanks at the
// end are refused with a message naming the setting: such a folder is never what the person
// meant, and a file made there would be lost to the planner. A relative folder is taken
// from the working directory (the value lives in the database, shared by every workstation,
// so there is no settings file to be relative to) and used as an absolute path from then on.
PastaExportacao lePastaExportacao(const Value& valor);

// The session's company's folder; empty after the message, with the progress panel hidden.
std::string pastaExportacao(RoutingSession& s);

}  // namespace nimbo::routing
