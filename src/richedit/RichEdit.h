#pragma once

#include <QColor>
#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>

namespace scrivane {

/// The character flags that the format commands read and write together.
struct StyleFlags {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const StyleFlags &) const = default;
};

/// Whether a clipboard's data holds RTF the editor can paste.
bool offersRtf(const QMimeData &source);

enum class ParagraphAlignment { Left, Centre, Right };
enum class Numbering { None, Bullet };

/// The one rich-text editor of the main window. It offers exactly what the
/// windows need of it: the document's flags, its lines as laid out, and the
/// attributes of the selection and of the selected paragraphs.
class RichEdit : public QTextEdit {
    Q_OBJECT

public:
    static constexpr qint64 MaxTextLimit = 2147483632;
    static constexpr int MaxLineLength = 4096;

    explicit RichEdit(QWidget *parent = nullptr);

    /// Empties the text and clears the modified flag and the undo history.
    void clearDocument();

    /// Replaces the content with a file read as RTF, or as plain text when it is
    /// not RTF. The old content stays when the file cannot be read, or when the
    /// user cancels a long load (then returns false).
    bool loadFile(const QString &path);
    /// Writes the whole document as RTF. The old file stays as it was when
    /// anything fails. `keepGoing` may stop the write after any chunk.
    void saveFile(const QString &path, const std::function<bool(qint64)> &keepGoing = {});

    bool isModified() const;
    void setModified(bool modified);

    qint64 textLimit() const { return m_textLimit; }
    void setTextLimit(qint64 limit) { m_textLimit = limit; }

    /// The face name of the editor's own font.
    QString baseFontName() const;

    /// The lines as the editor lays them out: a wrapped paragraph gives one line
    /// per row on screen. A final empty line is not counted.
    int lineCount() const;
    QStringList lines() const;
    /// Line i without its break, cut to MaxLineLength characters.
    QString line(int index) const;

    /// The text's length, a paragraph break counting as the two characters of CR LF.
    int textLength() const;

    StyleFlags selectionStyle() const;
    void setSelectionStyle(const StyleFlags &flags);
    void setSelectionPointSize(int points);
    void setSelectionFaceName(const QString &name);
    void setSelectionColor(const QColor &color);

    ParagraphAlignment paragraphAlignment() const;
    void setParagraphAlignment(ParagraphAlignment alignment);
    Numbering paragraphNumbering() const;
    void setParagraphNumbering(Numbering numbering);
    /// How far the lines after the first stand right of the first line, in points.
    int hangingIndentPoints() const;
    void setHangingIndent(int points);
    /// Bullets on (with a hanging indent of at least 10 points) or off (indent 0).
    void toggleBullets();

signals:
    /// The document's modified flag changed, also when Open swaps in a new document.
    void modificationChanged(bool modified);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    /// Draws a quiet dotted line above each paragraph that starts a printed page.
    void paintEvent(QPaintEvent *event) override;
    /// Copies carry the selection as RTF too, so that what only this editor
    /// keeps (notes, hidden text, exact underlines …) goes with them.
    QMimeData *createMimeDataFromSelection() const override;
    /// Pastes RTF first (ours, then a word processor's), then HTML, then text.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    /// A note's number shows the note's text as its tool tip.
    bool viewportEvent(QEvent *event) override;

private:
    QTextCharFormat firstCharacterFormat() const;
    void forEachTouchedBlock(const std::function<void(const QTextBlock &)> &change);
    qint64 m_textLimit = MaxTextLimit;
    int m_firstInSightLastPaint = -1; // where the next paint's search starts
};

} // namespace scrivane
