#pragma once
// The find box over the map picture: a one-line text box, under it a
// drop-down of candidates and a count line. Only the widget: what the text
// finds and what choosing does belong to the find panel. Hidden while
// closed, so it takes no room then.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>

class FindBox : public QFrame {
    Q_OBJECT
public:
    // A child of the map picture, which it keeps to its top right corner.
    explicit FindBox(QWidget* picture);

    // Shows the box empty with the focus in it; already open, gives it the focus.
    void Open();
    // Hides the box and hands the focus back to the picture; sends closed()
    // when it was open.
    void Close();
    bool isOpen() const { return m_open; }

    // The candidates' rows (the first made current, so Enter takes it) and the
    // count line; an empty count hides the line.
    void setCandidates(const QStringList& rows, const QString& count);

    QLineEdit* text() const { return m_text; }
    QListWidget* list() const { return m_list; }
    QLabel* count() const { return m_count; }

    // Width of the box, and its distance from the picture's top and right edges (twips).
    static constexpr double Width = 3600, Margin = 90;

signals:
    void textEdited(const QString& text);
    // A candidate chosen by Enter or a click, by its row.
    void chosen(int row);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void fitHeight();

    QLineEdit* m_text;
    QListWidget* m_list;
    QLabel* m_count;
    bool m_open = false;
};
