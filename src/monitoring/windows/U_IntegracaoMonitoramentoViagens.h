#pragma once
// The monitoring window: one integration operation at a time against the company's
// monitoring and route service, its steps written as coloured lines in the progress memo
// while the calls block. The operations live in monitoring_operations.h; this window shows
// their lines and keeps painting while they wait.
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "data/database.h"
#include "monitoring/monitoring_session.h"
#include "monitoring/progress_lines.h"

namespace nimbo::monitoring {

class TF_IntegracaoMonitoramentoViagens : public QDialog, public ProgressLines {
    Q_OBJECT
  public:
    // `options`: the clock and the HTTP time-outs; the window adds its own wait callback.
    explicit TF_IntegracaoMonitoramentoViagens(data::Database& db, QWidget* owner = nullptr,
                                               MonitoringOptions options = {});

    MonitoringSession& session() { return session_; }

    // Manifest header and operations panels; the routing window hides both.
    QFrame* pnlRomaneio;
    QLabel* lblRomaneio;
    QFrame* pnlOperacoes;
    QPushButton* btnEnviaPedidos;
    QPushButton* btnEnviaCarga;
    QPushButton* btnProcessaRetorno;
    QGroupBox* grpProgresso;
    QTextEdit* memoRetorno;

    // The vehicle "Envia Carga" sends when its button is pressed (the opener calls the
    // handler with the vehicle itself).
    double veiculoAtual = 0;

    void FormShow();
    bool btnEnviaPedidosClick();
    bool btnEnviaCargaClick(double codigoVeiculo);
    bool btnProcessaRetornoClick();

    // exibirLog: the line in its colour (bold but for black), painted at once.
    void exibirLog(const std::string& texto, LineColour cor) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    MonitoringSession session_;
    bool shown_ = false;
};

}  // namespace nimbo::monitoring
