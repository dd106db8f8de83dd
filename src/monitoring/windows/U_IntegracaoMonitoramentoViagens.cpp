/*
 * Builds the monitoring dialog's widgets, wires its three buttons to the session's operations and
 * writes its progress lines. The session is given the window itself as its line sink, plus a copy
 * of the options whose HTTP wait callback repaints the window. Each click runs inside
 * ui::runHandler and forwards to the free function of the same name with this window's session.
 * exibirLog appends one formatted paragraph, scrolls to the end and processes pending non-input
 * events, so lines appear while an operation still blocks this thread. FormShow runs once, on the
 * first show.
 */
#include "monitoring/windows/U_IntegracaoMonitoramentoViagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include "monitoring/monitoring_operations.h"
#include "monitoring/route_calls.h"
#include "ui/common/U_Erro.h"

namespace nimbo::monitoring {
namespace {

// Pending window messages are handled while a call waits, so the lines already shown stay
// painted and the window can be moved.
MonitoringOptions withRepaint(MonitoringOptions options) {
    // Returning true lets the call go on; the HTTP client treats false as a cancellation. User
    // input is excluded, so clicks stay queued instead of running another handler inside the one
    // that is waiting.
    options.http.onWait = [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    return options;
}

// Black leaves the switch and takes the final return, so it shares the default pen.
QColor colourOf(LineColour cor) {
    switch (cor) {
        case LineColour::Red:
            return Qt::red;
        case LineColour::Green:
            return QColor(0, 128, 0);
        case LineColour::Highlight:
            // Highlight follows the application palette, so its colour changes with the desktop
            // theme.
            return QApplication::palette().color(QPalette::Highlight);
        case LineColour::Black:
            break;
    }
    return Qt::black;
}

}  // namespace

// The options pass through withRepaint before the session receives them, so every call the session
// makes keeps the window painted while it waits.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(data::Database& db,
                                                                     QWidget* owner,
                                                                     MonitoringOptions options)
    : QDialog(owner), session_(db, *this, withRepaint(std::move(options))) {
    setObjectName("F_IntegracaoMonitoramentoViagens");
    setWindowTitle("Integração Monitoramento de Viagens");
    resize(809, 468);
    setAutoFillBackground(true);
    // A white background needs both autoFillBackground and the Window role set; copying the
    // current palette keeps every other role as it was.
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);

    auto* layout = new QVBoxLayout(this);
    pnlRomaneio = new QFrame(this);
    pnlRomaneio->setObjectName("pnlRomaneio");
    lblRomaneio = new QLabel("Romaneio", pnlRomaneio);
    (new QHBoxLayout(pnlRomaneio))->addWidget(lblRomaneio);
    layout->addWidget(pnlRomaneio);

    pnlOperacoes = new QFrame(this);
    pnlOperacoes->setObjectName("pnlOperacoes");
    auto* operacoes = new QHBoxLayout(pnlOperacoes);
    btnEnviaPedidos = new QPushButton("Envia Pedido", pnlOperacoes);
    btnEnviaPedidos->setObjectName("btnEnviaPedidos");
    btnEnviaCarga = new QPushButton("Envia Carga", pnlOperacoes);
    btnEnviaCarga->setObjectName("btnEnviaCarga");
    btnProcessaRetorno = new QPushButton("Processa Retorno", pnlOperacoes);
    btnProcessaRetorno->setObjectName("btnProcessaRetorno");
    for (QPushButton* b : {btnEnviaPedidos, btnEnviaCarga, btnProcessaRetorno})
        operacoes->addWidget(b);
    operacoes->addStretch(1);
    layout->addWidget(pnlOperacoes);

    grpProgresso = new QGroupBox(" Progresso ", this);
    grpProgresso->setObjectName("grpProgresso");
    memoRetorno = new QTextEdit(grpProgresso);
    memoRetorno->setObjectName("memoRetorno");
    memoRetorno->setReadOnly(true);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(grpProgresso))->addWidget(memoRetorno);
    layout->addWidget(grpProgresso, 1);

    // Each click runs through ui::runHandler. Envia Carga reads veiculoAtual at click time, so the
    // value set last before the click is the vehicle sent.
    connect(btnEnviaPedidos, &QPushButton::clicked, this,
            [this] { ui::runHandler([this] { btnEnviaPedidosClick(); }); });
    connect(btnEnviaCarga, &QPushButton::clicked, this,
            [this] { ui::runHandler([this] { btnEnviaCargaClick(veiculoAtual); }); });
    connect(btnProcessaRetorno, &QPushButton::clicked, this,
            [this] { ui::runHandler([this] { btnProcessaRetornoClick(); }); });

    // Centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent fires on every show, including one after hide(). shown_ limits FormShow to the
    // first. The routing window's actions show this window, hide it and show it again modally,
    // which would otherwise run FormShow twice.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TF_IntegracaoMonitoramentoViagens::FormShow() {
    session_.FormShow();
}

bool TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick() {
    return monitoring::btnEnviaPedidosClick(session_);
}

bool TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick(double codigoVeiculo) {
    return monitoring::btnEnviaCargaClick(session_, codigoVeiculo);
}

bool TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick() {
    return monitoring::btnProcessaRetornoClick(session_);
}

void TF_IntegracaoMonitoramentoViagens::exibirLog(const std::string& texto, LineColour cor) {
    QTextCursor cursor(memoRetorno->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(colourOf(cor));
    formato.setFontWeight(cor == LineColour::Black ? QFont::Normal : QFont::Bold);
    // No block break before the first line, so the memo does not begin with an empty paragraph.
    if (!memoRetorno->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(QString::fromStdString(texto), formato);
    // Scrolling to the maximum keeps the newest line in view.
    memoRetorno->verticalScrollBar()->setValue(memoRetorno->verticalScrollBar()->maximum());
    // Painting now, and not when the handler returns, lets each line show while the calling
    // operation still runs on this thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace nimbo::monitoring
