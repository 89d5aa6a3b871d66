#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <QtTest>

// The real web server program (Webserver.exe), started on a free port for one test.
class WebServerProcess
{
public:
    ~WebServerProcess() { stop(); }

    // Starts the program with the given switches (and "/Port=0" unless a port is given) and
    // waits until it listens. False when it ends or says nothing within 10 s.
    bool start(QStringList arguments)
    {
        if (!arguments.join(u' ').contains(QLatin1String("/Port=")))
            arguments << QStringLiteral("/Port=0");
        m_output.clear();
        port = 0;
        process.setProgram(QStringLiteral(TOVI_WEBSERVER_EXE));
        process.setArguments(arguments);
        process.start();
        QElapsedTimer timer;
        timer.start();
        static const QRegularExpression ready(QStringLiteral("bereit: http://[^:]+:(\\d+)/"));
        while (timer.elapsed() < 10000) {
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
            m_output += process.readAllStandardOutput();
            const auto match = ready.match(QString::fromUtf8(m_output));
            if (match.hasMatch()) {
                port = match.captured(1).toInt();
                return true;
            }
        }
        return false;
    }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return process.state() == QProcess::Running; }
    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    // True when the program wrote `text` to its output within `timeoutMs`.
    bool waitForOutput(const QByteArray& text, int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains(text) && timer.elapsed() < timeoutMs) {
            process.waitForReadyRead(50);
            m_output += process.readAllStandardOutput();
        }
        return m_output.contains(text);
    }

    // The hidden fields of a freshly shown ordering page ("k=...&karte=..."), to send an
    // order as a guest's browser does.
    QByteArray pageFields() const
    {
        static const QRegularExpression field(
            QStringLiteral("name=\"(k|karte)\" value=\"([0-9a-f]+)\""));
        QByteArray fields;
        auto matches = field.globalMatch(QString::fromUtf8(get(QStringLiteral("/"))));
        while (matches.hasNext()) {
            const auto match = matches.next();
            fields += (fields.isEmpty() ? "" : "&") + match.captured(1).toLatin1() + '=' +
                      match.captured(2).toLatin1();
        }
        return fields;
    }

    // Sends raw bytes and returns what comes back: one whole response, or what came until
    // the server closed the connection or `timeoutMs` passed (`untilClosed`: everything
    // until the server closed the connection).
    QByteArray exchange(const QByteArray& request, int timeoutMs = 8000,
                        bool untilClosed = false) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        if (!socket.waitForConnected(3000))
            return QByteArray();
        socket.write(request);
        socket.waitForBytesWritten(3000);
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(100);
            answer += socket.readAll();
            if (!untilClosed && isComplete(answer))
                return answer;
        }
        answer += socket.readAll();
        return answer;
    }

    static bool isComplete(const QByteArray& answer)
    {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        static const QRegularExpression length(QStringLiteral("\r\nContent-Length: (\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(answer.left(end)));
        return match.hasMatch() && answer.size() >= end + 4 + match.captured(1).toLongLong();
    }

    static int statusOf(const QByteArray& answer)
    {
        static const QRegularExpression line(QStringLiteral("^HTTP/1\\.[01] (\\d{3})"));
        const auto match = line.match(QString::fromLatin1(answer.left(32)));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    QByteArray get(const QString& path) const
    {
        return exchange("GET " + path.toUtf8() +
                        " HTTP/1.1\r\nHost: kasse\r\nConnection: close\r\n\r\n");
    }

    QByteArray post(const QString& path, const QByteArray& body) const
    {
        return exchange("POST " + path.toUtf8() +
                        " HTTP/1.1\r\nHost: kasse\r\nConnection: close\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QProcess process;
    int port = 0;

private:
    QByteArray m_output;
};
