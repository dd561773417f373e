#include "app/Render.h"

#include "app/GenerationDialogue.h"
#include "app/PictureChooser.h"
#include "app/RenderServices.h"
#include "app/RouteDocument.h"
#include "app/RunProgress.h"
#include "platform/ColorValue.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/Plural.h"
#include "platform/PrefixFiles.h"
#include "platform/SystemError.h"
#include "resources/BuiltInPictures.h"
#include "route/PictureLoader.h"
#include "route/Route.h"
#include "route/RouteFile.h"
#include "route/TrackImport.h"
#include "sequence/FrameName.h"
#include "sequence/SequenceGenerator.h"
#include "platform/NumberText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const char help[] =
        "Utilisation : corvelin [FICHIER.trajet]\n"
        "              corvelin --render FICHIER.trajet [--output DOSSIER] [--overwrite]\n"
        "              corvelin --import TRACE.gpx [--import TRACE2.gpx ...] --into FICHIER.trajet\n"
        "                       [--output AUTRE.trajet] [--tolerance T] [--legs one|tracks|files]\n"
        "\n"
        "Sans option, ouvre la fenêtre, et le trajet donné s'il y en a un.\n"
        "\n"
        "Options :\n"
        "  --render FICHIER.trajet  écrit les images du trajet comme « GO », sans fenêtre\n"
        "                           ni écran\n"
        "  --output DOSSIER         dossier des images (par défaut, celui de « GO »)\n"
        "  --overwrite              supprime d'abord ce que la sortie du trajet a déjà\n"
        "                           écrit dans le dossier, rien d'autre : les images\n"
        "                           (préfixe, chiffres, « .bmp » ou « .png »), ou la vidéo\n"
        "                           (PRÉFIXE.mp4 ou .mov, et PRÉFIXE-partiel.mp4 ou .mov)\n"
        "  --import TRACE.gpx       met les points de la trace GPX à la place de ceux du\n"
        "                           trajet, placés par ses points de calage ; plusieurs\n"
        "                           traces se suivent dans l'ordre donné\n"
        "  --into FICHIER.trajet    le trajet qui reçoit la trace ; réécrit, sauf si\n"
        "                           --output nomme un autre fichier trajet\n"
        "  --tolerance T            écart permis à la trace simplifiée, en pixels de la\n"
        "                           carte (1 par défaut)\n"
        "  --legs one|tracks|files  les étapes du trajet : une seule (one, par défaut\n"
        "                           avec une trace), une par « trk » (tracks) ou une par\n"
        "                           fichier (files, par défaut avec plusieurs traces) ;\n"
        "                           aucun trait ne relie deux segments d'une trace\n"
        "  -h, --help               affiche cette aide\n"
        "  -v, --version            affiche la version\n"
        "\n"
        "Code de sortie : 0 si toutes les images sont écrites (ou la trace importée),\n"
        "1 en cas d'échec, 2 si la commande est mal formée, 130 ou 143 si Ctrl+C (SIGINT)\n"
        "ou SIGTERM a arrêté le rendu : les images entières et la vidéo inachevée\n"
        "(PRÉFIXE-partiel.mp4 ou .mov) restent.\n";

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

int usageError(const QString &why)
{
    say(QStringLiteral("corvelin : ") + why);
    say(QStringLiteral("« corvelin --help » décrit les options."));
    return 2;
}

int failure(const QString &why)
{
    // One line, whatever the message box text was made of.
    say(QStringLiteral("corvelin : ") + why.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
    return 1;
}

QString quoted(const QString &text)
{
    return QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(text));
}

// The signal that asked a render to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    stopSignal = signal;
    // A second one ends the program at once, as if nothing caught it.
    std::signal(signal, SIG_DFL);
}

// Ctrl+C or a kill ends a render after the frame in hand: the frames and the video so far
// are kept whole, rather than a temporary file left behind.
void catchStopSignals()
{
    stopSignal = 0;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

// Says how far the render got when a signal stopped it, and returns the shell's status
// for a program a signal ended: 130 for SIGINT, 143 for SIGTERM.
int stopped(qint64 done, qint64 total, const QString &partialVideo)
{
    say(QStringLiteral("corvelin : arrêté (%1) après %2 image%3 sur %4%5.")
                .arg(QLatin1String(stopSignal == SIGINT ? "SIGINT" : "SIGTERM"))
                .arg(done)
                .arg(QLatin1String(done > 1 ? "s" : ""))
                .arg(total)
                .arg(partialVideo.isEmpty()
                             ? QString()
                             : QStringLiteral(" ; vidéo inachevée gardée sous ") + quoted(partialVideo)));
    return 128 + stopSignal;
}

bool onTerminal()
{
#ifdef Q_OS_UNIX
    return ::isatty(STDERR_FILENO);
#else
    return false;
#endif
}

bool replaced(const QString &name, const QString &prefix, Output::Kind kind)
{
    return PrefixFiles::isReplacedByOverwrite(name, prefix, Output::extension(kind), FrameName::filesForm(kind));
}

// The output of the prefix already in the folder: the files --overwrite replaces, and
// any file under a name the run is about to write.
QStringList existingFrames(const QString &folder, const QString &prefix, Output::Kind kind,
                           qint64 first, qint64 count)
{
    QStringList found;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (replaced(name, prefix, kind))
            found << name;
    }
    // Names the run writes that are no frame of the pattern ("Seq00-5.bmp"), from the
    // same reading of the folder.
    const QSet<QString> present(names.begin(), names.end());
    for (qint64 number = first; number < first + count && !Output::isVideo(kind); ++number) {
        const QString name = FrameName::fileName(prefix, number, kind);
        if (present.contains(name) && !replaced(name, prefix, kind))
            found << name;
    }
    return found;
}

int render(const QString &routePath, const QString &folder, bool overwrite)
{
    catchStopSignals();
    QString problem;
    // The file's own options, never the window's remembered ones.
    RouteDocument document;
    if (!document.open(routePath, &problem))
        return failure(problem);

    RenderServices services;
    Canvas canvas(BuiltInPictures::canvas());
    const QString picture = document.picturePath();
    if (!picture.isEmpty() && !PictureChooser(canvas, services).load(picture)) {
        return failure(QStringLiteral("l'image %1 du trajet %2 est introuvable ou illisible.")
                               .arg(quoted(picture), quoted(routePath)));
    }
    const RouteDocument::Settings &settings = document.settings();
    const AnimationOptions &options = document.animation();
    const QString prefix = settings.prefix.trimmed();
    FileListing listing;
    listing.setFolder(folder);
    listing.setPrefix(prefix);
    Route route(document.points(), canvas, &document.legs());
    SequenceGenerator generator(route, canvas, listing);
    generator.setLabels(document.labels(), document.points());
    // The folder must be there for its lock; one made here goes again when the run
    // cannot take place.
    const bool made = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("impossible de créer le dossier %1.").arg(quoted(folder)));
    if (const auto refusal = generator.check(prefix, settings.start, settings.frames, options)) {
        if (made)
            QDir().rmdir(folder);
        return failure(quoted(routePath) + QStringLiteral(" : ") + refusal->text);
    }

    const QStringList existing = existingFrames(folder, prefix, options.output, document.toRouteFile().start,
                                                generator.plan().count());
    if (!existing.isEmpty() && !overwrite) {
        const QString names = existing.size() == 1
                ? existing.constFirst()
                : QStringLiteral("de %1 à %2").arg(existing.constFirst(), existing.constLast());
        return failure(QStringLiteral("des images du préfixe %1 sont déjà dans le dossier %2 "
                                      "(%3) ; --overwrite les remplace.")
                               .arg(quoted(prefix), quoted(folder), names));
    }
    // A stop while the picture loaded: nothing deleted, nothing written.
    if (stopSignal)
        return stopped(0, generator.plan().count(), QString());
    // Only prefix + digits + the output's extension go (a video: its names): the
    // folder may hold anything of the user's.
    // A name with a minus sign among the frames is replaced when its frame is written.
    // A finished video stays until the new one takes its place whole.
    listing.setOutput(Output::extension(options.output), FrameName::filesForm(options.output));
    if (overwrite) {
        const FileListing::Deletion deletion = listing.deleteFiles(FileListing::Scope::WrittenByRun);
        if (!deletion.failedPath.isEmpty())
            return failure(QStringLiteral("impossible de supprimer %1 : %2")
                                   .arg(quoted(deletion.failedPath), SystemError::text(deletion.error)));
    }

    // A terminal's line is rewritten at every frame; a log gets a line a second and the last.
    const bool terminal = onTerminal();
    const qint64 total = generator.plan().count();
    QElapsedTimer sinceLine;
    const auto progress = [&](bool last) {
        if (!terminal && !last && sinceLine.isValid() && sinceLine.elapsed() < 1000)
            return;
        sinceLine.start();
        const QString line = QStringLiteral("%1 / %2 ").arg(generator.framesWritten()).arg(total)
                + Plural::noun(double(total), QStringLiteral("image écrite"), QStringLiteral("images écrites"));
        std::fprintf(stderr, "%s%s%s", terminal ? "\r" : "", line.toUtf8().constData(),
                     terminal && !last ? "" : "\n");
    };
    GenerationDialogue dialogue(services, [&] {
        progress(false);
        return stopSignal == 0;
    });
    const bool written = generator.run(dialogue);
    progress(true);
    if (!generator.failure().isEmpty())
        return failure(generator.failureMessage());
    if (!written)
        return stopped(generator.framesWritten(), total, generator.partialVideo());
    say(QStringLiteral("%1 (%2 à %3 images/s) %4 dans %5.")
                .arg(Plural::count(total, QStringLiteral("image"), QStringLiteral("images")),
                     RunProgress::lengthText(total, options.fps), QString::number(options.fps),
                     Plural::noun(double(total), QStringLiteral("écrite"), QStringLiteral("écrites")), quoted(folder)));
    return 0;
}

// How the tracks imported make legs.
enum class Legs { One, Tracks, Files };

// The route file's points replaced by the tracks', in order, written whole or not at
// all to target (the route file itself unless another is named). Whatever the legs,
// no line joins two segments of a recording, nor two tracks within a leg.
int importTracks(const QStringList &trackPaths, const QString &routePath, const QString &target, double tolerance,
                 Legs legs)
{
    QString problem;
    auto route = RouteFile::read(routePath, &problem);
    if (!route)
        return failure(problem);
    if (QFileInfo(target).isDir())
        return failure(QStringLiteral("%1 est un dossier ; --output nomme le fichier trajet à écrire.")
                               .arg(quoted(target)));
    // The picture's upright size, as the window shows it, for the points that fall outside.
    QSize size = BuiltInPictures::canvas().size();
    if (!route->picture.isEmpty()) {
        QFile file(route->picture);
        const auto picture = file.open(QIODevice::ReadOnly) ? PictureLoader::read(file) : std::nullopt;
        if (!picture)
            return failure(QStringLiteral("l'image %1 du trajet %2 est introuvable ou illisible.")
                                   .arg(quoted(route->picture), quoted(routePath)));
        size = picture->size();
    }
    const auto transform = TrackImport::placing(route->georef, route->picture, &problem);
    if (!transform)
        return failure(quoted(routePath) + QStringLiteral(" : ") + problem);
    QList<RoutePoint> points;
    int outside = 0;
    QStringList dropped;
    for (const QString &trackPath : trackPaths) {
        const auto track = TrackImport::read(trackPath, *transform, tolerance, &problem);
        if (!track)
            return failure(problem);
        if (!track->dropped.isEmpty())
            dropped << track->droppedMessage(QFileInfo(trackPath).fileName());
        const int leg = points.isEmpty() ? 0 : points.constLast().leg + (legs == Legs::One ? 0 : 1);
        QList<RoutePoint> more = track->points(route->width, ColorValue::toColor(route->color), leg,
                                               legs == Legs::Tracks);
        // A further file within the leg is a piece of its own.
        if (!points.isEmpty() && more.constFirst().leg == points.constLast().leg)
            more.first().pieceStart = true;
        points += more;
        outside += track->outside(size);
    }
    route->points = points;
    // The legs the tracks made, each with the route's vehicle and look (a picture's path
    // and size with it), without its pause.
    RouteLeg trackLeg = route->legs.constFirst();
    trackLeg.pauseAfter = 0;
    route->legs = QList<RouteLeg>(points.constLast().leg + 1, trackLeg);
    // A route paced by its times cannot keep that pace without them.
    auto options = AnimationOptions::fromRouteKeys(route->others, nullptr);
    const bool paceLost = options && options->pace == AnimationOptions::Pace::Time
            && !AnimationOptions::timingProblem(route->points).isEmpty();
    if (paceLost) {
        options->pace = AnimationOptions::Pace::Speed;
        options->storeInRouteKeys(route->others);
    }
    const QString reason = route->write(target);
    if (!reason.isEmpty())
        return failure(QStringLiteral("impossible d'écrire le trajet %1 : %2").arg(quoted(target), reason));
    const QString outsideText = TrackImport::outsideMessage(outside);
    for (const QString &note : dropped)
        say(QStringLiteral("corvelin : ") + note + QLatin1Char('.'));
    if (!outsideText.isEmpty())
        say(QStringLiteral("corvelin : ") + outsideText + QLatin1Char('.'));
    if (paceLost)
        say(QStringLiteral("corvelin : %1 ; l'allure « time » du trajet devient « speed ».")
                    .arg(RoutePoint::timesOf(route->points).isEmpty() ? QStringLiteral("la trace n'a pas l'heure de chaque point")
                                                : QStringLiteral("les heures de la trace reculent")));
    const qint64 count = points.size();
    say(QStringLiteral("%1 %2 %3 dans %4.")
                .arg(Plural::count(count, QStringLiteral("point"), QStringLiteral("points")),
                     trackPaths.size() == 1 ? QStringLiteral("de la trace") : QStringLiteral("des traces"),
                     Plural::noun(double(count), QStringLiteral("écrit"), QStringLiteral("écrits")), quoted(target)));
    return 0;
}

// The options of --import checked, then the import run.
int importCommand(const QCommandLineParser &parser, const QCommandLineOption &importOption,
                  const QCommandLineOption &intoOption, const QCommandLineOption &toleranceOption,
                  const QCommandLineOption &legsOption, const QCommandLineOption &outputOption,
                  const QCommandLineOption &renderOption, const QCommandLineOption &overwriteOption)
{
    if (!parser.isSet(importOption))
        return usageError(QStringLiteral("--into, --tolerance et --legs vont avec --import TRACE.gpx."));
    if (!parser.isSet(intoOption))
        return usageError(QStringLiteral("--import a besoin de --into FICHIER.trajet, le trajet qui reçoit la trace."));
    if (parser.isSet(renderOption) || parser.isSet(overwriteOption))
        return usageError(QStringLiteral("--import ne va pas avec --render ni --overwrite : importez, puis rendez."));
    double tolerance = TrackImport::defaultTolerance;
    if (parser.isSet(toleranceOption)) {
        // A French decimal comma as well as the point, whatever the locale.
        const auto value = NumberText::parse(parser.value(toleranceOption).replace(QLatin1Char(','), QLatin1Char('.')));
        if (!value || *value <= 0)
            return usageError(QStringLiteral("--tolerance attend un nombre de pixels au-dessus de 0, pas %1.")
                                      .arg(quoted(parser.value(toleranceOption))));
        tolerance = *value;
    }
    const QStringList tracks = parser.values(importOption);
    Legs legs = tracks.size() == 1 ? Legs::One : Legs::Files;
    if (parser.isSet(legsOption)) {
        const QString value = parser.value(legsOption);
        const std::pair<const char *, Legs> names[] = {{"one", Legs::One}, {"tracks", Legs::Tracks}, {"files", Legs::Files}};
        const auto named = std::find_if(std::begin(names), std::end(names),
                                        [&value](const auto &name) { return value == QLatin1String(name.first); });
        if (named == std::end(names))
            return usageError(QStringLiteral("--legs attend one, tracks ou files, pas %1.").arg(quoted(value)));
        legs = named->second;
    }
    const QString route = parser.value(intoOption);
    const QString target = parser.isSet(outputOption) ? parser.value(outputOption) : route;
    if (tracks.contains(QString()) || route.isEmpty() || target.isEmpty())
        return usageError(QStringLiteral("nom de fichier vide."));
    return importTracks(tracks, route, target, tolerance, legs);
}

}

namespace Render {

bool wanted(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            return true;
    }
    return false;
}

int run(const QStringList &arguments, const QString &defaultFolder)
{
    QCommandLineParser parser;
    const QCommandLineOption renderOption(QStringLiteral("render"), QString(), QStringLiteral("trajet"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QString(), QStringLiteral("dossier"));
    const QCommandLineOption overwriteOption(QStringLiteral("overwrite"));
    const QCommandLineOption importOption(QStringLiteral("import"), QString(), QStringLiteral("trace"));
    const QCommandLineOption intoOption(QStringLiteral("into"), QString(), QStringLiteral("trajet"));
    const QCommandLineOption toleranceOption(QStringLiteral("tolerance"), QString(), QStringLiteral("pixels"));
    const QCommandLineOption legsOption(QStringLiteral("legs"), QString(), QStringLiteral("étapes"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({renderOption, outputOption, overwriteOption, importOption, intoOption,
                       toleranceOption, legsOption, helpOption, versionOption});
    // parse(), not process(): a usage error is ours to report, in French, with status 2.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.constFirst();
            return usageError(QStringLiteral("option inconnue : %1%2")
                                      .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        return usageError(QStringLiteral("il manque une valeur : --render FICHIER.trajet, "
                                         "--output DOSSIER, --import TRACE.gpx, --into FICHIER.trajet, "
                                         "--tolerance T, --legs one|tracks|files."));
    }
    if (parser.isSet(helpOption)) {
        std::fputs(help, stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("Corvelin %s\n", QCoreApplication::applicationVersion().toUtf8().constData());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("argument en trop : %1").arg(parser.positionalArguments().constFirst()));
    // --import alone may come again: the tracks follow one another.
    for (const QCommandLineOption *option : {&renderOption, &outputOption, &intoOption, &toleranceOption, &legsOption}) {
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("--%1 ne se donne qu'une fois.").arg(option->names().constFirst()));
    }
    if (parser.isSet(importOption) || parser.isSet(intoOption) || parser.isSet(toleranceOption)
        || parser.isSet(legsOption))
        return importCommand(parser, importOption, intoOption, toleranceOption, legsOption, outputOption, renderOption,
                             overwriteOption);
    if (!parser.isSet(renderOption))
        return usageError(QStringLiteral("--render FICHIER.trajet ou --import TRACE.gpx manque."));
    const QString routePath = parser.value(renderOption);
    const QString folder = parser.isSet(outputOption) ? parser.value(outputOption) : defaultFolder;
    if (routePath.isEmpty() || folder.isEmpty())
        return usageError(QStringLiteral("nom de fichier ou de dossier vide."));
    return render(routePath, folder, parser.isSet(overwriteOption));
}

}
