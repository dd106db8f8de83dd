/*
 * Draws one manifest's route: the polyline, a square where it starts, and each stop as a circle
 * numbered by its loading position. Every paint and every click recomputes the fit from all points
 * through escala, and naTela maps each point with it. setDesenho and setDestaque replace the state
 * and repaint. A click near a stop emits paradaEscolhida with that stop's order.
 */
#include "routing/returns/windows/route_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nimbo::returns {
namespace {

// Pixels kept clear on each side between the route and the widget's edge.
constexpr int kMargem = 28;
const QColor kLinha(0x1f, 0x3a, 0x93);
const QColor kParada(Qt::white);
const QColor kDestaque(0xf5, 0x8a, 0x07);
const QColor kDeposito(0x2e, 0x7d, 0x32);

}  // namespace

RouteCanvas::RouteCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("desenhoRota");
    setMinimumSize(240, 240);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void RouteCanvas::setDesenho(DesenhoRota desenho) {
    desenho_ = std::move(desenho);
    update();
}

void RouteCanvas::setDestaque(double pedido) {
    destaque_ = pedido;
    update();
}

// The bounds start inverted, so the first point included sets all four.
std::optional<RouteCanvas::Escala> RouteCanvas::escala() const {
    if (desenho_.vazio()) return std::nullopt;
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    auto inclui = [&](const PontoGeo& p) {
        minLat = std::min(minLat, p.latitude);
        maxLat = std::max(maxLat, p.latitude);
        minLon = std::min(minLon, p.longitude);
        maxLon = std::max(maxLon, p.longitude);
    };
    for (const PontoGeo& p : desenho_.linha) inclui(p);
    for (const ParadaDesenho& p : desenho_.paradas)
        if (p.ponto) inclui(*p.ponto);
    // A degree of longitude shrinks with the latitude; near enough for a city's trips.
    Escala e;
    // Longitude is scaled by the cosine of the mid-latitude; at latitude 60 the factor is 0.5, so
    // a degree of longitude takes half the pixels of a degree of latitude.
    e.fatorLon = std::cos((minLat + maxLat) / 2 * std::numbers::pi / 180);
    e.minLon = minLon;
    e.maxLat = maxLat;
    // The 1e-6 floor keeps a lone point, or points along one line, from dividing by zero below.
    const double largura = std::max((maxLon - minLon) * e.fatorLon, 1e-6);
    const double altura = std::max(maxLat - minLat, 1e-6);
    // At least one pixel, even when the widget is narrower or shorter than both margins.
    const double uteisX = std::max(1, width() - 2 * kMargem);
    const double uteisY = std::max(1, height() - 2 * kMargem);
    // One scale for both axes keeps the route's proportions; the tighter axis decides, and x0 and
    // y0 center the leftover space.
    e.pixels = std::min(uteisX / largura, uteisY / altura);
    e.x0 = kMargem + (uteisX - largura * e.pixels) / 2;
    e.y0 = kMargem + (uteisY - altura * e.pixels) / 2;
    return e;
}

// Calls escala on each point, so every mapping walks all the drawing's points again.
std::optional<QPointF> RouteCanvas::naTela(const PontoGeo& p) const {
    const auto e = escala();
    if (!e) return std::nullopt;
    // Screen y grows downward, so the northernmost latitude maps to y0.
    return QPointF(e->x0 + (p.longitude - e->minLon) * e->fatorLon * e->pixels,
                   e->y0 + (e->maxLat - p.latitude) * e->pixels);
}

void RouteCanvas::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    if (desenho_.vazio()) {
        pintor.setPen(Qt::darkGray);
        pintor.drawText(rect(), Qt::AlignCenter, "Sem desenho da rota para este romaneio");
        return;
    }
    // A line of one point draws neither a path nor the start square.
    if (desenho_.linha.size() > 1) {
        QPainterPath caminho;
        // escala comes back empty only for an empty drawing, which was ruled out above, so these
        // dereferences have a value.
        caminho.moveTo(*naTela(desenho_.linha.front()));
        for (size_t i = 1; i < desenho_.linha.size(); ++i)
            caminho.lineTo(*naTela(desenho_.linha[i]));
        pintor.setPen(QPen(kLinha, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPath(caminho);
        // Where the trip starts (the loading place).
        const QPointF inicio = *naTela(desenho_.linha.front());
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(kDeposito);
        pintor.drawRect(QRectF(inicio.x() - 6, inicio.y() - 6, 12, 12));
    }
    QFont fonte = font();
    fonte.setBold(true);
    // 85% of the widget's font, but not below 6 points.
    fonte.setPointSizeF(std::max(6.0, fonte.pointSizeF() * 0.85));
    pintor.setFont(fonte);
    // The highlighted stop last, so no other stop covers it.
    std::vector<const ParadaDesenho*> ordem;
    // Stops without coordinates are neither drawn nor clickable.
    for (const ParadaDesenho& p : desenho_.paradas)
        if (p.ponto && p.pedido != destaque_) ordem.push_back(&p);
    for (const ParadaDesenho& p : desenho_.paradas)
        if (p.ponto && p.pedido == destaque_) ordem.push_back(&p);
    for (const ParadaDesenho* p : ordem) {
        const bool destacada = p->pedido == destaque_;
        const QPointF c = *naTela(*p->ponto);
        // The highlighted stop is drawn 1.4 times larger.
        const double raio = destacada ? kRaioParada * 1.4 : kRaioParada;
        pintor.setPen(QPen(kLinha, 2));
        pintor.setBrush(destacada ? kDestaque : kParada);
        pintor.drawEllipse(c, raio, raio);
        pintor.setPen(destacada ? Qt::white : kLinha);
        // A stop with no loading position shows "?".
        const QString numero = p->ordemCarregamento.isNull()
                                   ? QStringLiteral("?")
                                   : QString::number(p->ordemCarregamento.asInt());
        pintor.drawText(QRectF(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio), Qt::AlignCenter,
                        numero);
    }
}

void RouteCanvas::mousePressEvent(QMouseEvent* event) {
    for (const ParadaDesenho& p : desenho_.paradas) {
        if (!p.ponto) continue;
        const QPointF d = *naTela(*p.ponto) - event->position();
        // Any stop is hit within the highlighted radius, larger than a plain circle. The first
        // stop in list order within reach wins.
        if (std::hypot(d.x(), d.y()) <= kRaioParada * 1.4) {
            emit paradaEscolhida(p.pedido);
            return;
        }
    }
    // Clicks away from every stop go on to QWidget.
    QWidget::mousePressEvent(event);
}

}  // namespace nimbo::returns
