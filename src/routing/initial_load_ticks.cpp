#include "routing/initial_load_ticks.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace nimbo::routing {
namespace {

const char* textoDoModo(ModoMarcacao modo) {
    switch (modo) {
        case ModoMarcacao::Desmarcar:
            return "Desmarcando registros...";
        case ModoMarcacao::Selecionar:
            return "Selecionando registros...";
        case ModoMarcacao::Inverter:
            break;
    }
    return "Invertendo seleção de registros...";
}

// The bar moves in at most this many even steps, whatever the list's size: every move of a
// bar may paint it, and a hundred thousand paints would cost more than the ticks.
constexpr size_t kPassosDaBarra = 500;

}  // namespace

void marcaRegistros(data::RowSet& lista, ModoMarcacao modo, Progress& progress, Dialogs& dialogs) {
    progress.setPosition(0);
    progress.setLabel(textoDoModo(modo));
    progress.show();
    try {
        // The shown rows as they are now: ticking never moves a row, but the copy keeps the
        // walk safe whatever the views do while the window repaints.
        const std::vector<size_t> linhas = lista.visibleRows();
        const size_t ultima = linhas.empty() ? 0 : linhas.size() - 1;
        progress.setMaximum(static_cast<int>(ultima));
        const size_t passo = std::max<size_t>(1, (ultima + kPassosDaBarra - 1) / kPassosDaBarra);
        data::RowSet::ChangeHold semRepintar(lista);
        for (size_t i = 0; i < linhas.size(); ++i) {
            const size_t row = linhas[i];
            const bool marcada = modo == ModoMarcacao::Inverter ? !lista.ticked(row)
                                                                : modo == ModoMarcacao::Selecionar;
            lista.setTicked(row, marcada);
            if (i % passo == 0 || i == ultima) progress.setPosition(static_cast<int>(i));
            progress.repaint();
        }
    } catch (const std::exception& e) {
        progress.setLabel("");
        progress.hide();
        dialogs.error(std::string("Ocorreu o seguinte erro: ") + e.what());
        return;
    }
    progress.setLabel("");
    progress.hide();
}

}  // namespace nimbo::routing
