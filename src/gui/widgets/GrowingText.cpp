// The text box that grows with its text: its lines counted as the box wraps them.
#include "gui/widgets/GrowingText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace tessary::widgets {

namespace {

// Sets its box's minimum height from its text, whenever the text or the box's width changes.
class TextHeightKeeper : public QObject {
public:
    TextHeightKeeper(QPlainTextEdit* box, int maximumLines)
        : QObject(box), Box(box), LeastHeight(box->minimumHeight()), MaximumLines(maximumLines) {
        setObjectName("GrowWithText");
        box->installEventFilter(this);
        connect(box, &QPlainTextEdit::textChanged, this, [this] { Follow(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == Box && (type == QEvent::Show || type == QEvent::Resize || type == QEvent::FontChange))
            Follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void Follow() {
        // A box not shown has no width of its own yet: it would count far too many lines.
        if (!Box->isVisible()) return;
        const int lines = std::min(WrappedLineCount(Box, Box->viewport()->width()), MaximumLines);
        const int margins = static_cast<int>(2 * Box->document()->documentMargin()) + 2 * Box->frameWidth();
        const int wanted = std::max(LeastHeight, lines * QFontMetrics(Box->font()).lineSpacing() + margins);
        // Only a new height: setting the same one would ask the layout again on every resize.
        if (wanted != Box->minimumHeight()) Box->setMinimumHeight(wanted);
    }

    QPlainTextEdit* Box;
    int LeastHeight;
    int MaximumLines;
};

}  // namespace

int WrappedLineCount(const QPlainTextEdit* box, int width) {
    const QTextDocument* document = box->document();
    const qreal lineWidth = std::max<qreal>(1, width - 2 * document->documentMargin());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(box->wordWrapMode());
    int lines = 0;
    for (const QString& paragraph : box->toPlainText().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, box->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

void GrowWithText(QPlainTextEdit* box, int maximumLines) {
    new TextHeightKeeper(box, maximumLines);
}

}  // namespace tessary::widgets
