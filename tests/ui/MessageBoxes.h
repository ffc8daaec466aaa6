#pragma once
// Answers the message boxes a window test makes the program open.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <vector>

namespace plu::test {

// Answers the message boxes the window opens, in turn, and keeps what they said.
class MessageBoxes {
public:
    struct Shown {
        QString Title;
        QString Text;
        bool Plain;
    };

    MessageBoxes()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            Seen.push_back({box->windowTitle(), box->text(), box->textFormat() == Qt::PlainText});
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (!m_answers.empty()) {
                answer = m_answers.front();
                m_answers.pop_front();
            }
            QAbstractButton* button = box->button(answer);
            QTimer::singleShot(0, box, [box, button] { button ? button->click() : box->accept(); });
        });
        m_timer.start(5);
    }
    // The answer to the next question (OK for plain messages).
    void Answer(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }

    std::vector<Shown> Seen;

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
    std::deque<QMessageBox::StandardButton> m_answers;
};

} // namespace plu::test
