#pragma once
// The printed list of accounting inconsistencies, "Relação Inconsistências Contabilização":
// A4 portrait, a header with the company and period on every page, one band per
// inconsistency with its full error text, and a footer with the print date and page.
#include <QPageLayout>
#include <QPrinter>
#include <string>

#include "core/datetime.h"
#include "data/row_set.h"

namespace nimbo::ui {

struct RelatorioInconsistencias {
    const data::RowSet* rows = nullptr;  // CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO,
                                         // DESCRICAO_ERRO
    std::string empresa;                 // "Empresa:" label
    std::string periodo;                 // "Período:" label
    DateTime emissao;                    // "Emissão:" date

    static QPageLayout pageLayout();
    // Draws every page; throws nimbo::Error when the printer cannot start.
    void render(QPrinter& printer) const;
};

}  // namespace nimbo::ui
