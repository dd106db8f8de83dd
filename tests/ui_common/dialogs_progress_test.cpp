/*
 * Tests for the Qt dialog wrappers and the progress adapter, run with no person present by
 * replacing the modal runner. Each ModalScript installs a function that receives the modal
 * QDialog, inspects and answers it, and returns its result. The previous runner is put back when
 * the script leaves scope. The message box cases check icon, text and button labels; the save
 * dialog cases check filters and suffixes; the progress case checks forwarding to the panel and
 * how often repaint runs the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <thread>

#include "ui/common/modal.h"
#include "ui/common/qt_dialogs.h"
#include "ui/common/qt_progress.h"

namespace nimbo::ui {
namespace {

// Stands in for the person: looks at each modal window and answers it.
class ModalScript {
  public:
    // setModalRunner returns the runner it replaces. The destructor puts that runner back, so a
    // script declared inside a loop body is undone at the end of each iteration.
    explicit ModalScript(ModalRunner runner) : previous_(setModalRunner(std::move(runner))) {}
    ~ModalScript() { setModalRunner(std::move(previous_)); }

  private:
    ModalRunner previous_;
};

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QStringList buttons;
};

// Answers a message box by pressing the button with `press` as text.
ModalRunner pressButton(SeenBox& seen, QString press) {
    // seen is captured by reference, so the SeenBox must outlive the runner; press is copied. If
    // no button text matches, nothing is clicked and the box's current result is returned.
    // dynamic_cast on a reference throws std::bad_cast if the modal is not a QMessageBox.
    return [&seen, press](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        seen.icon = box.icon();
        seen.text = box.text();
        for (QAbstractButton* b : box.buttons()) {
            // Every label is recorded, including those after the match, so the tests see the full
            // button list in order.
            seen.buttons << b->text();
            if (b->text() == press) b->click();
        }
        return box.result();
    };
}

TEST(QtDialogs, MessageBoxesHaveTheirIconsAndPortugueseButtons) {
    struct Case {
        void (*call)(QtDialogs&);
        QMessageBox::Icon icon;
    };
    // The three calls use the same text; only the expected icon differs.
    const Case cases[] = {
        {[](QtDialogs& d) { d.information("Arquivo gerado com sucesso!"); },
         QMessageBox::Information},
        {[](QtDialogs& d) { d.warning("Arquivo gerado com sucesso!"); }, QMessageBox::Warning},
        {[](QtDialogs& d) { d.error("Arquivo gerado com sucesso!"); }, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        ModalScript script(pressButton(seen, "OK"));
        QtDialogs dialogs;
        c.call(dialogs);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, "Arquivo gerado com sucesso!");
        EXPECT_EQ(seen.buttons, QStringList{"OK"});
    }
}

TEST(QtDialogs, ConfirmationAnswersWithSimOrNao) {
    const QString question = QString::fromUtf8("Deseja Confirmar o Processo de Retorno?");
    // Pressing "&Sim" must give true and "&Não" false.
    for (const auto& [press, expected] :
         {std::pair{QString("&Sim"), true}, std::pair{QString::fromUtf8("&Não"), false}}) {
        SeenBox seen;
        ModalScript script(pressButton(seen, press));
        QtDialogs dialogs;
        EXPECT_EQ(dialogs.confirm(question.toStdString()), expected);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.text, question);
        EXPECT_EQ(seen.buttons, (QStringList{"&Sim", QString::fromUtf8("&Não")}));
    }
    // Closed without an answer: No.
    ModalScript closer([](QDialog& d) {
        // reject() sets Rejected without pressing any button, standing for a box closed with no
        // answer.
        d.reject();
        return d.result();
    });
    QtDialogs dialogs;
    EXPECT_FALSE(dialogs.confirm("?"));
}

TEST(QtDialogs, SaveDialogGivesABareNameTheChosenTypesExtension) {
    QTemporaryDir dir;
    const std::vector<FileType> types = {{"Excel XLSX (*.xlsx)", "*.XLSX"},
                                         {"Excel XLS (*.xls)", "*.XLS"}};
    struct Case {
        int filter;
        QString typed, expected;
    };
    // A bare name takes the lower-cased extension of the chosen filter's pattern, so "*.XLSX"
    // gives "xlsx". "dados.csv" keeps its own extension even under the XLSX filter.
    const Case cases[] = {{0, "conferencia", "conferencia.xlsx"},
                          {1, "conferencia", "conferencia.xls"},
                          {0, "dados.csv", "dados.csv"}};
    for (const Case& c : cases) {
        QStringList filters;
        QString title;
        ModalScript script([&](QDialog& d) {
            auto& fd = dynamic_cast<QFileDialog&>(d);
            title = fd.windowTitle();
            filters = fd.nameFilters();
            fd.setDirectory(dir.path());
            fd.selectNameFilter(filters.value(c.filter));
            // Emits filterSelected as a user's choice would, so code listening to the signal
            // learns the chosen type.
            emit fd.filterSelected(filters.value(c.filter));
            fd.selectFile(c.typed);
            d.accept();  // QFileDialog hides it; the dialog runs its own accept()
            return fd.result();
        });
        QtDialogs dialogs;
        std::string chosen = dialogs.saveFileName("Exportar dados do grid", types);
        EXPECT_EQ(title, "Exportar dados do grid");
        EXPECT_EQ(filters, (QStringList{"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
        EXPECT_EQ(QString::fromStdString(chosen), dir.filePath(c.expected));
    }
    ModalScript cancel([](QDialog& d) {
        d.reject();
        return d.result();
    });
    QtDialogs dialogs;
    // Cancelling the save dialog gives an empty name.
    EXPECT_EQ(dialogs.saveFileName("Exportar dados do grid", types), "");
}

TEST(QtDialogs, SuffixHelpers) {
    EXPECT_EQ(defaultSuffix({"Excel XLSX (*.xlsx)", "*.XLSX"}), "xlsx");
    EXPECT_EQ(defaultSuffix({"Todos", "*.*"}), "");
    EXPECT_EQ(nameFilter({"Texto", "*.txt"}), "Texto (*.txt)");
    // The suffix is appended only when the file name part has none. A trailing dot takes the
    // suffix after it, an existing extension of any case is kept, and dots in directory names do
    // not count.
    EXPECT_EQ(withDefaultSuffix("/tmp/a", "xls"), "/tmp/a.xls");
    EXPECT_EQ(withDefaultSuffix("/tmp/a.", "xls"), "/tmp/a.xls");
    EXPECT_EQ(withDefaultSuffix("/tmp/a.XLSX", "xls"), "/tmp/a.XLSX");
    EXPECT_EQ(withDefaultSuffix("/tmp/v1.0/a", "xls"), "/tmp/v1.0/a.xls");
}

TEST(QtProgress, DrivesThePanelAndRepaintsAtMostEveryFewMilliseconds) {
    ProgressPanel panel;
    QtProgress progress(&panel);
    EXPECT_TRUE(panel.isHidden());
    progress.show();
    EXPECT_FALSE(panel.isHidden());
    progress.setLabel("Gerando arquivo de clientes...");
    progress.setMaximum(250);
    progress.setPosition(40);
    EXPECT_EQ(panel.label()->text(), "Gerando arquivo de clientes...");
    EXPECT_EQ(panel.bar()->maximum(), 250);
    EXPECT_EQ(panel.bar()->value(), 40);

    // The zero-delay timer is a probe: delivered rises only when repaint processes pending events.
    int delivered = 0;
    QTimer::singleShot(0, &panel, [&] { ++delivered; });
    progress.repaint();
    EXPECT_EQ(delivered, 1);
    // A second call straight after does not run the event loop again; one a little later does.
    QTimer::singleShot(0, &panel, [&] { ++delivered; });
    // This call falls inside kRepaintIntervalMs of the previous one, so the queued probe stays
    // pending.
    progress.repaint();
    EXPECT_EQ(delivered, 1);
    // Waits the interval plus a 10 ms margin, so the next repaint is allowed to process events
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(QtProgress::kRepaintIntervalMs + 10));
    progress.repaint();
    EXPECT_EQ(delivered, 2);
    progress.hide();
    EXPECT_TRUE(panel.isHidden());
}

}  // namespace
}  // namespace nimbo::ui
