/*
 * Builds one QPrinter from a PrintJob's layout and name and sends the job's render to a PDF file,
 * to a printer picked in a print dialog, or to a preview. Both dialogs run through execModal.
 */
#include "ui/common/print_output.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <exception>

#include "core/errors.h"
#include "core/file_errors.h"
#include "ui/common/modal.h"

namespace nimbo::ui {

void runPrintJob(const PrintJob& job, PrintTarget target, const QString& pdfPath, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(job.layout);
    printer.setDocName(job.documentName);
    switch (target) {
        case PrintTarget::Pdf: {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
            job.render(printer);
            // A printer error state and a missing file after rendering both count as a failed
            // write.
            if (printer.printerState() == QPrinter::Error || !QFile::exists(pdfPath))
                throw Error(writeFailureMessage(pdfPath.toStdString()));
            return;
        }
        case PrintTarget::Printer: {
            QPrintDialog dialog(&printer, parent);
            // A cancelled dialog prints nothing.
            if (execModal(dialog) == QDialog::Accepted) job.render(printer);
            return;
        }
        case PrintTarget::Preview: {
            QPrintPreviewDialog dialog(&printer, parent);
            dialog.setWindowTitle(job.documentName);
            // An exception must not cross Qt's signal delivery: keep it for afterwards.
            std::exception_ptr failure;
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [&job, &failure](QPrinter* p) {
                                 try {
                                     job.render(*p);
                                 } catch (...) {
                                     // Each failing repaint overwrites the stored exception, and
                                     // the last one is rethrown once the preview closes, so the
                                     // caller sees it.
                                     failure = std::current_exception();
                                 }
                             });
            // The window state is set before execModal so that the preview opens maximised.
            if (job.maximisedPreview) dialog.setWindowState(Qt::WindowMaximized);
            execModal(dialog);
            if (failure) std::rethrow_exception(failure);
            return;
        }
    }
}

}  // namespace nimbo::ui
