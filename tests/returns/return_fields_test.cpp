// The pieces of the return files that need no database: lines, fixed-width fields, numbers
// and dates as the planners write them, plate normalisation, and the route drawing's text.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "routing/returns/imported_routes.h"
#include "routing/returns/polyline.h"
#include "routing/returns/return_fields.h"
#include "routing/returns/return_file.h"
#include "routing/returns/vehicle_lookup.h"

namespace nimbo::returns {
namespace {

// Copies the string's chars one by one into a Bytes buffer, so file contents can be written as
// ordinary string literals.
Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Each case pairs a file's raw content with the lines expected from it. A CR LF or a lone LF ends
// a line and is dropped. A final line terminator adds no empty line after it, but a terminator
// between two others does, so "\r\n" alone is one empty line and "" is none.
TEST(ReturnFileTest, LinesWithoutTheirEnds) {
    struct Caso {
        std::string conteudo;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const Caso& c : casos) {
        const Bytes b = bytes(c.conteudo);
        // The result is copied into a vector of strings before comparing, so it only needs to be
        // iterable into strings.
        const auto l = linhasDoArquivo(b);
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.end()), c.linhas) << c.conteudo;
    }
    // Both '/' and '\' count as folder separators.
    EXPECT_EQ(nomeSemPasta("/a/b/ROTAS.txt"), "ROTAS.txt");
    EXPECT_EQ(nomeSemPasta("C:\\rotas\\R.TXT"), "R.TXT");
}

// Columns are 1-based and inclusive. "HEADER" sits in 1..7 with the space at 7 trimmed away, and
// the plate in 8..15.
TEST(ReturnFieldsTest, FixedWidthFieldsAreTrimmedAndDecoded) {
    EXPECT_EQ(campoFixo("HEADER ABC-1234", 1, 7), "HEADER");
    EXPECT_EQ(campoFixo("HEADER ABC-1234", 8, 15), "ABC-1234");
    // A range that starts past the end of the line gives an empty field rather than an error.
    EXPECT_EQ(campoFixo("abc", 5, 9), "");
    // Leading and trailing blanks are trimmed, and the non-ASCII byte inside the field comes back
    // as the accented text written here.
    EXPECT_EQ(campoFixo("  S\xE3o ", 1, 10), "São");
}

// Only the point is a decimal separator. A sign, a bare leading or trailing point, an exponent and
// leading zeros are all accepted, as in the 15-digit zero-padded order field.
TEST(ReturnFieldsTest, NumbersUseThePoint) {
    const std::pair<std::string, double> bons[] = {
        {"12", 12},  {"12.5", 12.5}, {"-3", -3},    {"+4", 4},
        {".5", 0.5}, {"5.", 5},      {"1E3", 1000}, {"000000000001001", 1001}};
    for (const auto& [t, v] : bons) EXPECT_EQ(numeroDoCampo(t, 1, "x"), v) << t;
    // The comma, a second point, trailing letters, a leading space, a lone sign, a missing
    // mantissa or exponent, and values overflowing a double (1e999, -1E400) are all rejected. The
    // second and third arguments only feed the error text.
    for (const std::string t :
         {"", "12,5", "1.2.3", "12A", " 1", "-", "e5", "1e", "1e999", "-1E400"})
        EXPECT_THROW(numeroDoCampo(t, 4, "pedido"), Error) << t;
    // The message carries the line number, the text quoted as given, and the field's name in
    // parentheses.
    try {
        numeroDoCampo("12A", 4, "pedido");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Linha 4: '12A' não é um número válido (pedido).");
    }
}

// The date must exist in the calendar. 2024 and 2000 are leap years and 1900 is not. Unpadded
// month and day ("2024-1-5") pass, but any other layout, extra characters or an embedded space
// fail.
TEST(ReturnFieldsTest, DatesMustExist) {
    for (const std::string t : {"2024-03-15", "2024-02-29", "2000-02-29", "2024-12-31", "2024-1-5"})
        EXPECT_NO_THROW(validaData(t, 1)) << t;
    for (const std::string t :
         {"2024-02-30", "2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10", "2024-03-00",
          "2024-03", "15/03/2024", "", "2024-03-15x", "2024-03-1 5"})
        EXPECT_THROW(validaData(t, 1), Error) << t;
}

// One plate gives different keys under each rule. PathFind trims and turns the hyphen into a
// space. Roadnet drops every space and hyphen, so "AB C-12 34" matches "ABC1234". Visilog drops
// the leading blank and the hyphen but keeps the trailing tab.
TEST(VehicleLookupTest, EachImporterComparesPlatesItsOwnWay) {
    struct Caso {
        std::string placa;
        NormalizacaoPlaca regra;
        std::string normalizada;
    };
    const Caso casos[] = {
        {" ABC-1234 ", NormalizacaoPlaca::PathFind, "ABC 1234"},
        {"ABC 1234", NormalizacaoPlaca::PathFind, "ABC 1234"},
        {"ABC1234", NormalizacaoPlaca::PathFind, "ABC1234"},
        {" ABC-1234 ", NormalizacaoPlaca::Roadnet, "ABC1234"},
        {"AB C-12 34", NormalizacaoPlaca::Roadnet, "ABC1234"},
        {" ABC-1234\t", NormalizacaoPlaca::Visilog, "ABC1234\t"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(placaNormalizada(c.placa, c.regra), c.normalizada) << c.placa;
}

// The encoded string is decoded back to exactly the three points. Plain text is also read as
// "lat,lon" pairs split by ';', with surrounding blanks ignored.
TEST(PolylineTest, EncodedFormRoundTripsAndPlainListsRead) {
    const std::vector<PontoGeo> pontos = {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    // The example of the format's own documentation.
    EXPECT_EQ(codificaPolyline(pontos), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(lePolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@"), pontos);
    EXPECT_EQ(lePolyline(" -23.5,-46.6; -23.6,-46.7\n"),
              (std::vector<PontoGeo>{{-23.5, -46.6}, {-23.6, -46.7}}));
}

// Anything that is neither a valid encoded drawing nor a list of in-range pairs gives an empty
// result. This covers truncated encodings, pairs split by ';', latitude 91, and comma-decimal
// pairs that would be ambiguous.
TEST(PolylineTest, TextThatIsNoDrawingDrawsNothing) {
    for (const std::string t :
         {"", "São José", "_p~iF~ps|U_", "-23.5;-46.6", "91,10", "-23,6,-46,7"})
        EXPECT_TRUE(lePolyline(t).empty()) << t;
    // Whitespace alone also separates pairs.
    EXPECT_EQ(lePolyline("-23.5,-46.6 -23.6,-46.7").size(), 2u);
    // A single coordinate accepts the comma as its decimal separator.
    EXPECT_EQ(coordenada("-23,55052", 90), -23.55052);
    EXPECT_FALSE(coordenada("", 90));
    // The second argument bounds the value: 200 exceeds 180 and yields nothing.
    EXPECT_FALSE(coordenada("200", 180));
}

// Only the last path component is kept, whether the separators are '/' or '\' and with or without
// a "C:" drive prefix. A newline is removed. When nothing usable remains ("..", empty, trailing
// slash), the name is built from the id, 12 giving "retorno-12.txt".
TEST(ViewFileTest, OnlyTheBaseNameOfTheStoredNameIsUsed) {
    const std::pair<std::string, std::string> casos[] = {
        {"ROTAS.txt", "ROTAS.txt"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\x\\ROTA.TXT", "ROTA.TXT"},
        {"C:ROTA.TXT", "ROTA.TXT"},
        {"..", "retorno-12.txt"},
        {"", "retorno-12.txt"},
        {"a/b/", "retorno-12.txt"},
        {"linha\nquebrada.txt", "linhaquebrada.txt"},
    };
    for (const auto& [nome, seguro] : casos)
        EXPECT_EQ(nomeSeguroDoArquivo(nome, 12), seguro) << nome;
}

// The file lands in a folder directly under the temp directory, and that folder allows only its
// owner. Writing again under another id returns the same path, and the size of 4 for "dois" shows
// the file was replaced, not appended.
TEST(ViewFileTest, WritesIntoAPrivateFolderAndReplacesTheFile) {
    const std::string caminho = gravaArquivoParaVisualizar(bytes("um"), "../ROTA.txt", 1);
    const std::filesystem::path p(caminho);
    EXPECT_EQ(p.filename(), "ROTA.txt");
    EXPECT_EQ(p.parent_path().parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(std::filesystem::status(p.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(gravaArquivoParaVisualizar(bytes("dois"), "ROTA.txt", 2), caminho);
    EXPECT_EQ(std::filesystem::file_size(p), 4u);
    // A link planted in its place is replaced, never followed.
    const auto alvo = std::filesystem::temp_directory_path() / "nimbo-alvo-do-link.txt";
    std::filesystem::remove(alvo);
    std::filesystem::remove(p);
    std::filesystem::create_symlink(alvo, p);
    // The target must still not exist afterwards and the path must hold a regular file.
    gravaArquivoParaVisualizar(bytes("tres"), "ROTA.txt", 3);
    EXPECT_FALSE(std::filesystem::exists(alvo));
    EXPECT_FALSE(std::filesystem::is_symlink(p));
    std::filesystem::remove_all(p.parent_path());
}

}  // namespace
}  // namespace nimbo::returns
