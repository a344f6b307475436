// The Folivo program.
#include <QApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Folivo");
    QApplication::setApplicationName("Folivo");
    QApplication::setApplicationVersion(FOLIVO_VERSION);
    QTextStream out(stdout);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        out << "Folivo " << FOLIVO_VERSION << Qt::endl;
        return 0;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        out << "Cannot read " << args.at(1) << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    out << args.at(1) << ": " << file.size() << " bytes" << Qt::endl;
    return 0;
}
