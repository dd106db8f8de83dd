#pragma once
// The route of a manifest drawn on a plain canvas: the planner's line scaled to fit, the
// stops numbered by loading position, the selected order's stop highlighted. No map tiles
// and no network: a person sees the shape of the trip and the order of its stops.
#include <QPointF>
#include <QWidget>
#include <optional>

#include "routing/returns/route_drawing.h"

namespace nimbo::returns {

class RouteCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit RouteCanvas(QWidget* parent = nullptr);

    void setDesenho(DesenhoRota desenho);
    const DesenhoRota& desenho() const { return desenho_; }
    // The order whose stop stands out; 0 for none.
    void setDestaque(double pedido);
    double destaque() const { return destaque_; }

    // Where a point of the drawing falls on the canvas at its present size; nullopt when
    // there is nothing to draw.
    std::optional<QPointF> naTela(const PontoGeo& ponto) const;

    static constexpr int kRaioParada = 10;

  signals:
    // A stop was clicked.
    void paradaEscolhida(double pedido);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Escala {
        double minLon = 0, maxLat = 0, fatorLon = 1, pixels = 1, x0 = 0, y0 = 0;
    };
    std::optional<Escala> escala() const;

    DesenhoRota desenho_;
    double destaque_ = 0;
};

}  // namespace nimbo::returns
