/*
 * Writes the Visilog orders and customers spreadsheets (.xls), with a title row followed by one
 * row per record; each column comes from a table of title, width and record field. geraPlanilha
 * checks the export folder and reserves a free, time-stamped name, either through the export run's
 * remittance files or on its own. It then writes the workbook to the reserved temporary and saves
 * it. A workbook written on its own is published under its final name at once and added to the
 * run's generated list; inside a run, the remittance files give it its name. Every failure is told
 * to the person, and the result is then no name.
 */
#include "routing/visilog/visilog_spreadsheets.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

#include "core/errors.h"
#include "core/text/date_format.h"
#include "core/text/fixed_width.h"
#include "core/text/staged_file.h"
#include "data/shared_routines.h"
#include "office/spreadsheet_writer.h"
#include "routing/export_folder.h"
#include "routing/remittance/remittance_files.h"
#include "routing/remittance/writer_result.h"
#include "routing/routing_session.h"

namespace nimbo::visilog {
namespace {

using routing::TClienteRastreador;
using routing::TPedidoRastreador;

// One column: its title, its width in characters and the record's field it shows. Texts
// become text cells (an empty text leaves the cell empty, as the spreadsheet application
// does when given one), numbers number cells, the date a date cell (empty when there is
// none).
template <typename Registro>
struct Coluna {
    const char* titulo;
    int largura;
    // A member pointer of one of three types; escreveCelula picks the kind of cell by which one it
    // holds.
    std::variant<std::string Registro::*, double Registro::*, DateTime Registro::*> campo;
};

using P = TPedidoRastreador;
// A column's index is its entry's position here, so moving an entry moves that column in the
// sheet.
const Coluna<P> kColunasPedidos[] = {
    {"Documento", 12, &P::FDocumento},
    {"CNPJ Cliente", 15, &P::FCNPJCliente},
    {"Nome", 7, &P::FNome},
    {"Dt. Registro", 15, &P::FDTRegistro},
    {"Dt Prevista de Operacao", 26, &P::FDTPrevistaOperacao},
    {"Peso", 7, &P::FPeso},
    {"Volume", 9, &P::FVolume},
    {"Valor", 8, &P::FValor},
    {"Tempo Servico", 16, &P::FTempoServico},
    {"Inicio Janela", 16, &P::FInicioJanela},
    {"Fim Janela", 13, &P::FFimJanela},
    {"Endereco", 11, &P::FEndereco},
    {"Numero", 9, &P::FNumero},
    {"Bairro", 9, &P::FBairro},
    {"Cidade", 9, &P::FCidade},
    {"Estado (UF)", 14, &P::FEstadoUF},
    {"CEP", 6, &P::FCEP},
    {"Complemento", 14, &P::FComplemento},
    {"Referencia", 13, &P::FReferencia},
    {"Longitude", 12, &P::FLongitude},
    {"Latitude", 11, &P::FLatitude},
    {"Obs.", 7, &P::FObs},
    {"Tipo Trans (D,I)", 19, &P::FTipoTrans},
    {"Tipo Operacao", 16, &P::FTipoOperacao},
};

using C = TClienteRastreador;
// Same shape for the customers sheet, in its own column order.
const Coluna<C> kColunasClientes[] = {
    {"ID_Entrada", 13, &C::FIDEntrada},
    {"CNPJ", 7, &C::FCNPJ},
    {"Nome", 7, &C::FNome},
    {"Endereco", 11, &C::FEndereco},
    {"Numero", 9, &C::FNumero},
    {"Referencia", 13, &C::FReferencia},
    {"Bairro", 9, &C::FBairro},
    {"Cidade", 9, &C::FCidade},
    {"Estado (UF)", 14, &C::FEstadoUF},
    {"CEP", 6, &C::FCEP},
    {"Interface", 12, &C::FInterface},
    {"Complemento", 14, &C::FComplemento},
    {"Latitude", 11, &C::FLatitude},
    {"Longitude", 12, &C::FLongitude},
    {"Tipo Transp (D,I)", 20, &C::FTipoTransp},
    {"Dt. Registro", 15, &C::FDTRegistro},
    {"Inicio Janela", 16, &C::FInicioJanela},
    {"Fim Janela", 13, &C::FFimJanela},
    {"Tempo Servico", 16, &C::FTempoServico},
    {"Cod. Setor", 13, &C::FCodSetor},
    {"Descr. Setor", 15, &C::FDescSetor},
    {"Cod. SubSetor", 16, &C::FCodSubSetor},
    {"Descr. SubSetor", 18, &C::FDescSubSetor},
    {"Cod Regiao", 13, &C::FCodRegiao},
    {"Descr. Regiao", 16, &C::FDescRegiao},
    {"Obs.", 7, &C::FObs},
    {"Endere. Transp", 17, &C::FEndereTransp},
    {"Num. Transp", 14, &C::FNumTransp},
    {"CEP Transp", 13, &C::FCepTransp},
    {"Bairro Transp", 16, &C::FBairroTransp},
    {"Cidade Transp", 16, &C::FCidadeTransp},
    {"Estado (UF) Transp", 21, &C::FEstadoUFTransp},
    {"Complemento Transp", 21, &C::FComplemTransp},
    {"Nome Transp", 14, &C::FNomeTransp},
    {"Latitude Transp", 18, &C::FLatitudeTransp},
    {"Longitude Transp", 19, &C::FLongitudeTransp},
};

template <typename Registro>
void escreveCelula(office::SpreadsheetWriter& w, int linha, int coluna, const Registro& r,
                   const Coluna<Registro>& c) {
    if (auto texto = std::get_if<std::string Registro::*>(&c.campo)) {
        if (!(r.**texto).empty()) w.writeText(linha, coluna, r.**texto);
    } else if (auto numero = std::get_if<double Registro::*>(&c.campo)) {
        // Numbers are always written, zero included.
        w.writeNumber(linha, coluna, r.**numero);
    } else if (auto data = std::get_if<DateTime Registro::*>(&c.campo)) {
        if ((r.**data).serial() != 0) w.writeDate(linha, coluna, r.**data, kFormatoData);
    }
}

template <typename Registro, size_t N>
remittance::ResultadoEscritor geraPlanilha(const DestinoPlanilha& d, const char* prefixo,
                                           const char* folha, const char* conteudo,
                                           const Coluna<Registro> (&colunas)[N],
                                           const std::vector<Registro>& registros) {
    // A folder that is blank after trimming stops the writer before anything is reserved.
    if (text::trimText(d.pasta).empty()) {
        d.dialogs.error(remittance::kCaminhoExportacaoNaoConfigurado);
        d.progress.hide();
        return std::nullopt;
    }
    // Alone, the workbook's temporary until it has its name; removed if it never gets it.
    std::optional<text::StagedName> sozinho;
    // The guard runs on every exit, exceptions included, and removes the temporary only while
    // sozinho still holds it; after publishing, sozinho is reset, so nothing is removed.
    struct RemoveTemporario {
        std::optional<text::StagedName>& s;
        ~RemoveTemporario() {
            std::error_code ec;
            if (s) std::filesystem::remove(s->temporary, ec);
        }
    } removeTemporario{sozinho};
    std::string nome;
    try {
        d.progress.setLabel("...");
        // The maximum is the record count; each row sets its index as the position before it is
        // written.
        d.progress.setMaximum(static_cast<int>(registros.size()));
        d.progress.repaint();
        // Two runs within one second share the time stamp: the later one's workbook takes
        // the next free name (_1, _2, ...), as the other planners' files do, so a workbook
        // whose orders were recorded as sent is never replaced.
        const std::string base = prefixo + text::fileTimeStamp(data::DataHoraServidor(d.db));
        text::StagedName reservado;
        try {
            std::filesystem::create_directories(d.pasta);
            // In an export run the remittance files reserve the name; alone, a temporary is
            // created and remembered for the guard.
            if (d.arquivos.remessa) {
                reservado = d.arquivos.remessa->reserveUnique(d.pasta, base, ".xls");
            } else {
                reservado = text::reserveUniqueName(d.pasta, base, ".xls", text::createTemporary);
                sozinho = reservado;
            }
        } catch (const DatabaseError&) {
            // The database could not take the file's row: the error below says why.
            throw;
        } catch (const std::exception&) {
            d.dialogs.warning(kErroSalvar +
                              (std::filesystem::path(d.pasta) / (base + ".xls")).string());
            return std::nullopt;
        }
        // The name returned has no folder, e.g. PED<stamp>.xls, or PED<stamp>_1.xls when the first
        // name was taken.
        nome = std::filesystem::path(reservado.final).filename().string();
        d.progress.setLabel("Gerando Arquivo " + nome + "...");

        // In an export run the workbook gets its name with the recording of the orders;
        // alone, once it is saved whole.
        auto planilha =
            office::createSpreadsheetWriter(office::SpreadsheetFormat::Xls, reservado.temporary);
        planilha->setSheetName(folha);
        // Row 0 holds the titles; records start at row 1.
        for (size_t c = 0; c < N; ++c) {
            planilha->setColumnWidth(static_cast<int>(c), colunas[c].largura);
            planilha->writeText(0, static_cast<int>(c), colunas[c].titulo);
        }
        for (size_t i = 0; i < registros.size(); ++i) {
            d.progress.setPosition(static_cast<int>(i));
            for (size_t c = 0; c < N; ++c)
                escreveCelula(*planilha, static_cast<int>(i + 1), static_cast<int>(c), registros[i],
                              colunas[c]);
            d.progress.repaint();
        }
        try {
            planilha->save();
            // Only a workbook written on its own is published here; in a run, reservado.final gets
            // its name later.
            if (sozinho) {
                text::publishStaged(*sozinho);
                sozinho.reset();
                // gerados is optional; when given, it collects the files this run produced.
                if (d.arquivos.gerados) d.arquivos.gerados->push_back(reservado.final);
            }
        } catch (const std::exception&) {
            d.dialogs.warning(kErroSalvar + reservado.final);
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        d.dialogs.error(remittance::remittanceErrorMessage(conteudo, e.what()));
        return std::nullopt;
    }
    return nome;
}

// The folder comes from CAMINHO_GRAVACAO_ARQUIVO_EXP through lePastaExportacao, and the session's
// database, dialogs and progress serve the writer.
DestinoPlanilha destinoDaSessao(routing::RoutingSession& s,
                                const remittance::DestinoArquivos& arquivos) {
    // A folder that cannot be used comes as none: the writer says the folder is missing.
    return {s.db(), s.dialogs(), s.progress(),
            routing::lePastaExportacao(s.parametro("CAMINHO_GRAVACAO_ARQUIVO_EXP")).pasta,
            arquivos};
}

}  // namespace

// The two sheets differ only in prefix, sheet name, content label and column table.
remittance::ResultadoEscritor GeraPlanilhaPedidos(const DestinoPlanilha& destino,
                                                  const std::vector<TPedidoRastreador>& r) {
    return geraPlanilha(destino, "PED", kFolhaPedidos, remittance::kRemessaPedidos, kColunasPedidos,
                        r);
}

remittance::ResultadoEscritor GeraPlanilhaClientes(const DestinoPlanilha& destino,
                                                   const std::vector<TClienteRastreador>& r) {
    return geraPlanilha(destino, "CLI", kFolhaClientes, remittance::kRemessaClientes,
                        kColunasClientes, r);
}

// The session forms match the EscritoresVisilog slots of RoutingFeatures.
remittance::ResultadoEscritor GeraPlanilhaPedidosSessao(
    routing::RoutingSession& s, const std::vector<TPedidoRastreador>& r,
    const remittance::DestinoArquivos& arquivos) {
    return GeraPlanilhaPedidos(destinoDaSessao(s, arquivos), r);
}

remittance::ResultadoEscritor GeraPlanilhaClientesSessao(
    routing::RoutingSession& s, const std::vector<TClienteRastreador>& r,
    const remittance::DestinoArquivos& arquivos) {
    return GeraPlanilhaClientes(destinoDaSessao(s, arquivos), r);
}

}  // namespace nimbo::visilog
