#pragma once

#include <QDebug>
#include <QProcess>
#include <QStringList>

#include <optional>

// Runs a program to its end and returns what it printed on standard output, or nothing (with
// its output in the test log) when it fails to start, crashes, exits non-zero or outlasts
// `msecs`.
inline std::optional<QString> RunToEnd(const QString& program, const QStringList& arguments,
                                       int msecs = 120000) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(msecs);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        qWarning().noquote() << program << arguments.join(' ')
                             << "failed:" << process.readAllStandardOutput()
                             << process.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
