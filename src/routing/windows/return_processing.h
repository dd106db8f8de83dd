#pragma once
// The importer window of "Processar Retorno": when an import found inconsistencies, the
// window of the company's importer lists them (with "Exportar"), modally, and is released.
#include "routing/planner_layout.h"
#include "routing/return_import.h"

namespace nimbo::routing {

class TF_IntegracaoPedidosRoteirizacao;

// For the file importers (PathFind, Roadnet); another importer's list gets the same
// window under a plain caption.
void mostraInconsistenciasDoImportador(TF_IntegracaoPedidosRoteirizacao& janela,
                                       const PlannerLayoutDescriptor& layout,
                                       const ResultadoRetorno& resultado);

}  // namespace nimbo::routing
