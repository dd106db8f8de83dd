#pragma once
// What poppler reads from a PDF the tests wrote.
#include <QProcess>
#include <QString>
#include <string>

namespace nimbo::ui::test {

// pdftotext with the layout kept (one printed line per text line).
inline std::string pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// pdfinfo's "Page size:" line, e.g. "841.89 x 595.28 pts (A4)".
inline std::string pdfPageSize(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(60000)) return {};
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Page size:")) return line.mid(10).trimmed().toStdString();
    return {};
}

inline size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace nimbo::ui::test
