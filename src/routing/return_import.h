#pragma once
// "Processar Retorno" without the window: the importer of the company's planner turns the
// planner's answer (a return file, a service's answer) into load manifests. The importers
// come with the library's assembly (RoutingFeatures), one per layout whose descriptor has
// a return; the window and the batch command both reach them through processaRetorno.
#include <functional>
#include <string>

#include "core/datetime.h"
#include "core/dialogs.h"
#include "core/progress.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::routing {

class RoutingSession;

// What an importer gets. A file importer asks `dialogs` for the file
// (Dialogs::openFileName), so the batch command hands it the file it was given.
struct ImportacaoRetorno {
    data::Database& db;
    // The company's parameter row (Q_Parametros): FRETE_PADRAO, ID_TIPO_DESPESA_PEDAGIO,
    // UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, the Visilog credentials...
    const data::RowSet& parametros;
    double empresa;
    // The period the routing window shows (the Visilog route query asks for it).
    DateTime dataInicial;
    DateTime dataFinal;
    Dialogs& dialogs;
    Progress& progress;
};

struct ResultadoRetorno {
    enum class Situacao {
        NadaImportado,  // declined, no company, cancelled file choice, no routes to import
        Importado,      // a new return record: idRetorno
        Inconsistente,  // nothing imported; `inconsistencias` lists why
        Falhou          // the importer showed its error; nothing imported
    };
    Situacao situacao = Situacao::NadaImportado;
    double idRetorno = 0;
    // Inconsistente: one row per problem (SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA
    // at least), for the list the window shows.
    data::Result inconsistencias;

    // The importers' classic answer: the new record's id, 0 for inconsistencies, -1 after
    // an error (and when nothing was imported).
    double codigo() const;
};

using ImportadorRetorno = std::function<ResultadoRetorno(const ImportacaoRetorno&)>;

inline constexpr const char* kConfirmaRetorno = "Deseja Confirmar o Processo de Retorno?";
inline constexpr const char* kSelecioneEmpresaRetorno =
    "Atenção! Selecione a empresa que deseja fazer a importação.";

// Steps shared by the window and the batch command: the confirmation, the layout, the
// company, then the importer of the company's layout. A layout without return processing
// imports nothing; one whose routes come through the monitoring service runs `monitoramento`
// (the window's monitoring action) and reports NadaImportado; a layout whose importer (or
// monitoring action) is not part of this installation says so.
ResultadoRetorno processaRetorno(RoutingSession& session,
                                 const std::function<void()>& monitoramento = {});

}  // namespace nimbo::routing
