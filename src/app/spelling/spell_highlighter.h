#pragma once
// SpellHighlighter: underlines the misspelt words of a Qt Quick text field (its textDocument)
// with the red wavy line, while the program's Spelling is on and has a dictionary, and answers
// the field's context menu: the word under a position and the dictionary's suggestions for it.
// Lines are checked as Qt re-highlights them (the edited block, not the whole draft).

#include <QPointer>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Spelling;

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY
                   quickDocumentChanged)
public:
    // QML: the program's Spelling.
    explicit SpellHighlighter(QObject* parent = nullptr);
    SpellHighlighter(Spelling* spelling, QObject* parent);

    [[nodiscard]] QQuickTextDocument* quickDocument() const { return m_quickDocument; }
    void setQuickDocument(QQuickTextDocument* document);

    // The word at `position` of the text: {start, end, word, misspelt, suggestions}; misspelt
    // false (and no suggestions) for a right word, no word, or the check off.
    Q_INVOKABLE QVariantMap wordAt(int position);

Q_SIGNALS:
    void quickDocumentChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<Spelling> m_spelling;
    QPointer<QQuickTextDocument> m_quickDocument;
};
