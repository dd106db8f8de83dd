#pragma once
// Where a printed report goes: a preview window (from which it can be printed), a printer
// chosen in the print dialog, or a PDF file.
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QWidget>
#include <functional>

namespace nimbo::ui {

enum class PrintTarget { Preview, Printer, Pdf };

struct PrintJob {
    QPageLayout layout;
    QString documentName;
    // Draws every page on the printer (throws nimbo::Error when it cannot start).
    std::function<void(QPrinter&)> render;
    bool maximisedPreview = false;
};

// Runs the job. Pdf writes `pdfPath`; the others ask the person (preview, print dialog).
// A PDF that cannot be written throws nimbo::Error naming the file.
void runPrintJob(const PrintJob& job, PrintTarget target, const QString& pdfPath = {},
                 QWidget* parent = nullptr);

// Millimetres to device pixels of a paint device.
inline double mmToPixels(const QPaintDevice& device, double mm) {
    return mm * device.logicalDpiY() / 25.4;
}

}  // namespace nimbo::ui
