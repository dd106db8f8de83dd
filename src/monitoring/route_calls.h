#pragma once
// The routes Ravex planned, fetched back as load manifests ("Processa Retorno"). obterRotas
// asks for the routes of the time window that starts at the pointer of its resource (the
// moment of its last closing log row) and ends a day later; each route becomes a return
// record and a manifest on the vehicle of its plate, and obterItensRota attaches the
// route's orders after the checks every import applies. The rows are those of the file
// importers (the return import model); only the words of the lines and the log are Ravex's.
//
// Each route lands whole or not at all: its return record, its manifest and the orders
// attached to it commit together, after the route's items were fetched, so no database
// transaction waits on the service. A refused order is skipped (its red line and a pending
// log row); the route's other orders are attached, and no later route is processed in that
// run. The closing log row, which moves the window forward, is written only when every route
// was processed whole. A route met again (the window of a run that stopped is asked
// again) goes on filling the manifest stored for it.
#include <string>

#include "monitoring/monitoring_operations.h"
#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// True when every route of the window was fetched and attached in full (an empty window
// included); false when an order was refused. A failure of the service or of the database
// shows its red lines and ends with the silent abort.
bool obterRotas(MonitoringSession& s, const std::string& ARecurso, double AIdAPI);

// OperacaoRoteirizadorRetorno: the settings check, the authentication, then obterRotas.
bool OperacaoRoteirizadorRetorno(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao);
// The handler: the operation with the error path around it.
bool btnProcessaRetornoClick(MonitoringSession& s);

// "Processa Retorno" for the company, in a session opened for it (FormShow runs first), or
// in a session of its own writing its lines to `linhas`.
ResultadoOperacao processaRetorno(MonitoringSession& s, double empresa);
ResultadoOperacao processaRetorno(data::Database& db, double empresa, ProgressLines& linhas,
                                  MonitoringOptions opcoes = {});

}  // namespace nimbo::monitoring
