#pragma once
// "Processar Retorno" for the planners that answer with a file (PathFind, Roadnet): the file
// chooser, the company's importer, its window when the file had inconsistencies, and the
// route list read again. The routing window's B_ProcessarRetornoClick runs it after its own
// questions.
namespace nimbo::routing {

class TF_IntegracaoPedidosRoteirizacao;

// Nothing happens when the company's parameters call for no file importer.
void processaRetornoPorArquivo(TF_IntegracaoPedidosRoteirizacao& janela);

}  // namespace nimbo::routing
