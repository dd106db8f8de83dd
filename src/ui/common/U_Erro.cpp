/*
 * Implements the error window and the runHandler wrapper that feeds it. runHandler runs a handler
 * and ignores Abort; it passes any other std::exception to F_Erro->Translate when F_Erro exists
 * and translation is installed. Otherwise, or when Translate throws, it shows the plain message
 * box. Translate chooses its path by whether the raw text contains "CTB_ONLINE". The ordinary path
 * keeps the raw text, asks the database for the user message and shows the window modally. The
 * accounting path opens the inconsistency list through InconsistenciasContabeis::processa.
 */
#include "ui/common/U_Erro.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "core/errors.h"
#include "data/accounting_inconsistencies.h"
#include "ui/common/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui/common/modal.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::ui {

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

// Background artwork: white with a navy frame and a soft band behind the icon.
QPixmap background(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // The gradient runs from pale blue at x 0 to white at x 150 and fills a 150-wide band, which
    // ends left of the memo at x 159.
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(210, 220, 240));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, 150, size.height()), band);
    p.setPen(QPen(kNavy, 2));
    // The rectangle is inset by 1 pixel so that the 2-pixel pen stays inside the pixmap.
    p.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    return pm;
}

}  // namespace

TF_Erro::TF_Erro(DatabaseAccess database, QWidget* parent)
    : QDialog(parent), database_(std::move(database)) {
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // Image1 is created first and covers the whole dialog, so later widgets stack above it; with
    // WA_TransparentForMouseEvents set, clicks on it pass through.
    Image1->setGeometry(rect());
    Image1->setPixmap(background(size()));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    // 71 - 40 gives 31, which puts the icon above the memo at the same left edge.
    Image2->setGeometry(159, 71 - 40, 32, 32);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, kNavy);
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);

    SpeedButton1 = new QPushButton("&OK", this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    // With autoDefault off the button does not take Enter as a default button; Enter goes to the
    // Fechar1 shortcut.
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bf = SpeedButton1->font();
    bf.setBold(true);
    SpeedButton1->setFont(bf);
    QPalette bp = SpeedButton1->palette();
    bp.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(bp);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 =
        PopupMenu1->addAction(QString::fromUtf8("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { Copiarinformaestcnicas1Click(); });
    Fechar1 = PopupMenu1->addAction("Fechar");
    Fechar1->setObjectName("Fechar1");
    // Both the main Return key and the keypad Enter close the window.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);  // Enter closes while the menu is not open
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // On every show the window is centred in the available area of its current screen; with no
    // screen it stays where it is.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

int TF_Erro::showModal() {
    return execModal(*this);
}

void TF_Erro::SpeedButton1Click() {
    // Accepted ends the modal loop that showModal started.
    done(QDialog::Accepted);
}

void TF_Erro::Translate(const std::exception& error) {
    // dynamic_cast also matches types derived from Abort.
    if (dynamic_cast<const Abort*>(&error)) return;
    Translate(std::string(error.what()));
}

void TF_Erro::Translate(const std::string& rawMessage) {
    // The text is matched anywhere in the message. The accounting path sets neither
    // sMensagemTecnica nor Memo1, so the previous error's text stays.
    if (rawMessage.find("CTB_ONLINE") != std::string::npos)
        translateAccounting();
    else
        translateOrdinary(rawMessage);
}

void TF_Erro::translateOrdinary(const std::string& raw) {
    sMensagemTecnica = raw;
    // The connection is fetched only now, through database_(), because it may not exist yet when
    // the window is built.
    Memo1->setPlainText(QString::fromStdString(data::mensagemErro(database_(), raw)));
    showModal();
}

void TF_Erro::translateAccounting() {
    data::Database& db = database_();
    // The list window is built and run inside the callback, so it opens only when processa calls
    // it; the row set argument is not used.
    data::InconsistenciasContabeis(db).processa([&](data::RowSet&) {
        // Owned by no window: it lives only for this error.
        TF_ProcessarContabilizacaoInconsistencia list(db);
        execModal(list);
    });
}

QString TF_Erro::InformacoesTecnicas() const {
    QString shown = Memo1->toPlainText();
    // A trailing newline is added to non-empty text so the header starts on its own line. For
    // example, memo "X" and raw "Y" give "…Exibida ******\nX\n\n\n****** Mensagem Técnica
    // ******\nY\n".
    if (!shown.isEmpty() && !shown.endsWith('\n')) shown += '\n';
    return QString::fromUtf8("****** Mensagem Exibida ******\n") + shown + "\n" + "\n" +
           QString::fromUtf8("****** Mensagem Técnica ******\n") +
           QString::fromStdString(sMensagemTecnica) + "\n";
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(InformacoesTecnicas());
}

namespace {
bool gTranslateInstalled = false;
}  // namespace

void setTranslateInstalled(bool installed) {
    gTranslateInstalled = installed;
}
bool translateInstalled() {
    return gTranslateInstalled;
}

void runHandler(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            // The rethrow leaves the inner try and is caught by the outer std::exception clause,
            // which shows e.what() in the plain box; exceptions thrown by Translate take the same
            // path.
            if (!F_Erro || !gTranslateInstalled) throw;
            F_Erro->Translate(e);
        }
    } catch (const std::exception& e) {
        // The error window could not report it (no window yet, translation failed): the
        // framework's plain box with the message of that error.
        QtDialogs().error(e.what());
    } catch (...) {
        // Exceptions that do not derive from std::exception end here, so nothing leaves this
        // noexcept function.
        QtDialogs().error("Erro desconhecido.");
    }
}

}  // namespace nimbo::ui
