// The text box that grows with its text: its height taken from the lines the box itself laid out.
#include "gui/widgets/GrowingText.h"

#include <QEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tessary::widgets {

namespace {

// The height of the first `maximumLines` lines of the box's text as the box lays them out.
qreal LinesHeight(const QPlainTextEdit* box, int maximumLines) {
    const QTextDocument* document = box->document();
    const auto* layout = qobject_cast<const QPlainTextDocumentLayout*>(document->documentLayout());
    if (layout == nullptr) return 0;
    qreal height = 0;
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid() && lines < maximumLines;
         block = block.next()) {
        // Lays the block out at the box's width when it is not yet.
        const qreal blockHeight = layout->blockBoundingRect(block).height();
        const QTextLayout* text = block.layout();
        if (lines + text->lineCount() <= maximumLines) {
            height += blockHeight;
            lines += text->lineCount();
            continue;
        }
        for (int i = 0; lines < maximumLines; ++i, ++lines) height += text->lineAt(i).height();
    }
    return height;
}

// Sets its box's minimum height from its text, whenever the text or the box's width changes.
class TextHeightKeeper : public QObject {
public:
    TextHeightKeeper(QPlainTextEdit* box, int maximumLines)
        : QObject(box), Box(box), LeastHeight(box->minimumHeight()), MaximumLines(maximumLines) {
        setObjectName("GrowWithText");
        box->installEventFilter(this);
        connect(box, &QPlainTextEdit::textChanged, this, [this] { FollowSoon(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == Box && (type == QEvent::Show || type == QEvent::Resize || type == QEvent::FontChange))
            FollowSoon();
        return QObject::eventFilter(watched, event);
    }

private:
    // The box lays its text out at a new width in its own handling of the resize, after this
    // filter has seen it: the height is taken once that is done.
    void FollowSoon() {
        if (IsPending) return;
        IsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                IsPending = false;
                Follow();
            },
            Qt::QueuedConnection);
    }

    void Follow() {
        // A box not shown has no width of its own yet: it would count far too many lines.
        if (!Box->isVisible()) return;
        const qreal margins = 2 * Box->document()->documentMargin() + 2 * Box->frameWidth();
        const int wanted =
            std::max(LeastHeight, static_cast<int>(std::ceil(LinesHeight(Box, MaximumLines) + margins)));
        // Only a new height: setting the same one would ask the layout again on every resize.
        if (wanted != Box->minimumHeight()) Box->setMinimumHeight(wanted);
    }

    QPlainTextEdit* Box;
    int LeastHeight;
    int MaximumLines;
    bool IsPending = false;
};

}  // namespace

void GrowWithText(QPlainTextEdit* box, int maximumLines) {
    new TextHeightKeeper(box, maximumLines);
}

}  // namespace tessary::widgets
