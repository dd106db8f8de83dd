// Lists written for scripts: CSV and JSON.
#include <gtest/gtest.h>

#include <sstream>

#include "routing/list_output.h"

namespace nimbo::routing {
namespace {

// Two rows covering a comma, quotes, a newline, a tab, a null, and a date with and without a time.
// The tick column named SELECIONADO is added by load, and only row 1 is ticked.
data::RowSet sample() {
    data::Result r;
    r.columns = {"sequencial_pedido", "RAZAO_SOCIAL", "TOTAL_PESO", "DATA_EMISSAO", "NOTA"};
    r.rows = {
        {Value(12.0), Value("SILVA, FILHOS & \"CIA\""), Value(1234.5),
         Value(DateTime::fromYmd(2024, 3, 1)), Value()},
        {Value(13.0), Value("LINHA\nDUPLA"), Value(0.1), Value(DateTime::fromYmd(2024, 3, 2, 8, 5)),
         Value("ção\t")},
    };
    data::RowSet rows;
    rows.load(std::move(r), "SELECIONADO");
    rows.setTicked(1, true);
    return rows;
}

// Headers come out upper-cased, so sequencial_pedido becomes SEQUENCIAL_PEDIDO. Quotes inside a
// field are doubled, 12.0 prints as 12, and a midnight date prints without a time. A null prints
// as an empty field, and the tick column is last as 0 or 1. A tab alone does not cause quoting.
TEST(ListOutput, CsvQuotesWhatNeedsItAndWritesNumbersAndDatesPlainly) {
    std::ostringstream out;
    writeCsv(sample(), out);
    EXPECT_EQ(out.str(),
              "SEQUENCIAL_PEDIDO,RAZAO_SOCIAL,TOTAL_PESO,DATA_EMISSAO,NOTA,SELECIONADO\r\n"
              "12,\"SILVA, FILHOS & \"\"CIA\"\"\",1234.5,2024-03-01,,0\r\n"
              "13,\"LINHA\nDUPLA\",0.1,2024-03-02 08:05:00,ção\t,1\r\n");
}

// JSON uses the same upper-cased keys: numbers are bare, dates are strings, a null stays null, and
// \n and \t are escaped, with one object per line.
TEST(ListOutput, JsonEscapesTextAndKeepsNulls) {
    std::ostringstream out;
    writeJson(sample(), out);
    EXPECT_EQ(out.str(),
              "[\n {\"SEQUENCIAL_PEDIDO\": 12, \"RAZAO_SOCIAL\": \"SILVA, FILHOS & \\\"CIA\\\"\", "
              "\"TOTAL_PESO\": 1234.5, \"DATA_EMISSAO\": \"2024-03-01\", \"NOTA\": null, "
              "\"SELECIONADO\": 0},\n"
              " {\"SEQUENCIAL_PEDIDO\": 13, \"RAZAO_SOCIAL\": \"LINHA\\nDUPLA\", "
              "\"TOTAL_PESO\": 0.1, \"DATA_EMISSAO\": \"2024-03-02 08:05:00\", "
              "\"NOTA\": \"ção\\t\", \"SELECIONADO\": 1}\n]\n");
}

// Without a tick column name, no SELECIONADO column is added.
TEST(ListOutput, EmptyListGivesHeaderOrEmptyArray) {
    data::Result r;
    r.columns = {"A"};
    data::RowSet rows;
    rows.load(std::move(r));
    std::ostringstream csv, json;
    writeCsv(rows, csv);
    writeJson(rows, json);
    EXPECT_EQ(csv.str(), "A\r\n");
    EXPECT_EQ(json.str(), "[]\n");
}

// A text the database gave with bytes that are not UTF-8 (a name saved by another program)
// reaches both outputs as U+FFFD, so the whole output stays readable by a UTF-8 reader.
TEST(ListOutput, DamagedTextBecomesReplacementCharacters) {
    data::Result r;
    r.columns = {"RAZAO_SOCIAL"};
    r.rows = {{Value("JO\xC3\x28O, \xFF")}};
    data::RowSet rows;
    rows.load(std::move(r));
    std::ostringstream csv, json;
    writeCsv(rows, csv);
    writeJson(rows, json);
    // The comma in the text is why the CSV field is quoted here.
    EXPECT_EQ(csv.str(), "RAZAO_SOCIAL\r\n\"JO\xEF\xBF\xBD(O, \xEF\xBF\xBD\"\r\n");
    EXPECT_EQ(json.str(), "[\n {\"RAZAO_SOCIAL\": \"JO\xEF\xBF\xBD(O, \xEF\xBF\xBD\"}\n]\n");
}

}  // namespace
}  // namespace nimbo::routing
