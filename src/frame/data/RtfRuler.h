#pragma once

#include <QWidget>

// The ruler above the text editor with three markers for the current paragraph: first-line
// indent, left indent and right indent. Indents are in points, the way the editor's paragraph
// model holds them: the first-line indent from the left edge of the text, the left indent of
// the other lines relative to the first line, the right indent from the right edge.
class RtfRuler final : public QWidget {
    Q_OBJECT

public:
    enum class Marker { First, Left, Right };
    static constexpr int markerWidth = 8;

    explicit RtfRuler(QWidget *parent = nullptr);

    // Marker positions (left edge, in pixels) for indents in points.
    static int firstPosition(double firstIndent);
    static int leftPosition(double leftIndent, double firstIndent);
    static int rightPosition(int rulerWidth, double rightIndent);
    // Indents in points for marker positions.
    static int firstIndentAt(int position);
    static int rightIndentAt(int rulerWidth, int position);

    void setIndents(double firstIndent, double leftIndent, double rightIndent);
    int position(Marker marker) const;
    void setPosition(Marker marker, int position);
    // The indents the markers stand for now.
    int firstIndent() const;
    int leftIndent() const; // relative to the first-line indent
    int rightIndent() const;

    QSize sizeHint() const override;

signals:
    // A marker was dragged and let go.
    void released(RtfRuler::Marker marker);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect markerRect(Marker marker) const;

    int m_positions[3] = {2, 2, 0};
    double m_rightIndent = 0;
    int m_dragged = -1;
};
