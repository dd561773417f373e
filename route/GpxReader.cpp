/*
 * Streams a GPX document through QXmlStreamReader and collects its points in two lists, one for
 * track points and one for route points. Reader::run handles each token as it comes. Start
 * elements are classified by name and by parent, then pushed on a stack of open elements. A
 * point's attributes become a Point at once; the text of its time is gathered while the time
 * element is open and parsed when it closes. m_point, m_track and m_segment are the state these
 * steps share, and read keeps the track points, or the route points when there are none.
 */
#include "route/GpxReader.h"

#include "route/IsoTime.h"
#include "route/MapProjection.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// Other stands for any element not listed here, and for a listed one out of its place.
enum class Element { Gpx, Track, Segment, TrackPoint, Route, RoutePoint, Time, Other };

Element elementOf(QStringView name)
{
    struct Named { const char *name; Element element; };
    static const Named names[] = {
        {"gpx", Element::Gpx},       {"trk", Element::Track},  {"trkseg", Element::Segment},
        {"trkpt", Element::TrackPoint}, {"rte", Element::Route}, {"rtept", Element::RoutePoint},
        {"time", Element::Time},
    };
    for (const Named &named : names) {
        if (name == QLatin1String(named.name))
            return named.element;
    }
    return Element::Other;
}

// Longer than any ISO 8601 time: a hostile file's endless text is not gathered.
constexpr qsizetype maxTimeText = 64;

class Reader
{
public:
    Reader(QIODevice &device, const GpxReader::Progress &progress)
        : m_device(device)
        , m_xml(&device)
        , m_progress(progress)
    {
    }

    bool run(QString *problem);

    QList<GpxReader::Point> trackPoints;
    QList<GpxReader::Point> routePoints;

private:
    bool fail(QString *problem, const QString &why);
    bool startPoint(QList<GpxReader::Point> &into, QString *problem);
    // What an element is where it stands: a name out of its place in the GPX layout
    // (a "time" of the metadata, a "trkpt" in an extension) counts as none of ours.
    Element inPlace(Element element) const;

    QIODevice &m_device;
    QXmlStreamReader m_xml;
    const GpxReader::Progress &m_progress;
    QList<Element> m_open;
    // The point being read, and the text of its time.
    GpxReader::Point *m_point = nullptr;
    QString m_time;
    // The track (or route) and segment being read.
    int m_track = -1;
    int m_segment = 0;
};

bool Reader::fail(QString *problem, const QString &why)
{
    *problem = QStringLiteral("%1 (ligne %2)").arg(why).arg(m_xml.lineNumber());
    return false;
}

Element Reader::inPlace(Element element) const
{
    // Only the root has no parent, and run has already refused a root other than gpx.
    if (m_open.isEmpty())
        return element;
    const Element parent = m_open.constLast();
    // A time counts only inside a point that was kept: a route point skipped because track points
    // exist leaves m_point null, so its time is not read either.
    const bool placed = (parent == Element::Gpx && (element == Element::Track || element == Element::Route))
            || (parent == Element::Track && element == Element::Segment)
            || (parent == Element::Segment && element == Element::TrackPoint)
            || (parent == Element::Route && element == Element::RoutePoint)
            || ((parent == Element::TrackPoint || parent == Element::RoutePoint) && element == Element::Time
                && m_point);
    return placed ? element : Element::Other;
}

bool Reader::startPoint(QList<GpxReader::Point> &into, QString *problem)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    double numbers[2];
    const char *const names[] = {"lat", "lon"};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        numbers[i] = attributes.value(QLatin1String(names[i])).trimmed().toDouble(&ok);
        if (!ok)
            return fail(problem, QStringLiteral("un point n'a pas de « %1 » en degrés").arg(QLatin1String(names[i])));
    }
    if (!MapProjection::onGlobe(numbers[0], numbers[1]))
        return fail(problem, QStringLiteral("un point a une latitude hors de -90 à 90 ou une longitude "
                                            "hors de -180 à 180 (%1, %2)")
                                     .arg(numbers[0]).arg(numbers[1]));
    // The point takes the current track and segment counters; its time is set later, when its time
    // element closes.
    into.append({numbers[0], numbers[1], std::nullopt, m_track, m_segment});
    // Every few thousand points: often enough for a line a user watches, rarely
    // enough to cost nothing.
    if (m_progress && into.size() % 4096 == 0)
        m_progress(m_device.pos(), m_device.size());
    // m_point points at the list's last element; inPlace lets a point start only directly under a
    // segment or route, so the previous point has already closed and cleared m_point before this
    // append.
    m_point = &into.last();
    return true;
}

bool Reader::run(QString *problem)
{
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // The first DTD or entity reference ends the whole read, and points already gathered
            // are dropped with it.
            return fail(problem, QStringLiteral("le fichier déclare une DTD ou des entités, ce "
                                                "qu'aucune trace GPX ne fait : il est refusé"));
        case QXmlStreamReader::StartElement: {
            if (m_open.isEmpty() && elementOf(m_xml.name()) != Element::Gpx)
                return fail(problem, QStringLiteral("ce n'est pas un fichier GPX (son élément racine "
                                                    "n'est pas « gpx »)"));
            // Unknown and misplaced elements still go on the stack as Other, so their end pops the
            // right entry and their children, having Other as parent, are never taken as ours.
            const Element element = inPlace(elementOf(m_xml.name()));
            m_open << element;
            if (element == Element::Track || element == Element::Route) {
                // m_track starts at -1 so the first trk or rte is 0; a track sets m_segment to -1
                // so its first trkseg is 0. The second trk's first trkseg thus gives track 1,
                // segment 0.
                ++m_track;
                // A route's points lie in no segment: all in one.
                m_segment = element == Element::Track ? -1 : 0;
            } else if (element == Element::Segment) {
                ++m_segment;
            }
            if (element == Element::TrackPoint && !startPoint(trackPoints, problem))
                return false;
            // Route points count only in a file without track points.
            if (element == Element::RoutePoint && trackPoints.isEmpty() && !startPoint(routePoints, problem))
                return false;
            if (element == Element::Time)
                m_time.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // Gathering stops once 64 characters are held, and each piece adds at most 64, so the
            // memory an endless text costs stays small.
            if (!m_open.isEmpty() && m_open.constLast() == Element::Time && m_time.size() < maxTimeText)
                m_time += m_xml.text().left(maxTimeText);
            break;
        case QXmlStreamReader::EndElement: {
            const Element closed = m_open.takeLast();
            // A time applies only while its point is open; with several times in one point, the
            // last that closes sets it.
            if (closed == Element::Time && m_point)
                m_point->time = IsoTime::parse(m_time);
            else if (closed == Element::TrackPoint || closed == Element::RoutePoint)
                m_point = nullptr;
            break;
        }
        default:
            break;
        }
    }
    if (m_xml.hasError()) {
        // The XML reader's own error becomes a sentence for the user; a premature end is a file
        // cut short.
        return fail(problem, m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                     ? QStringLiteral("le fichier s'arrête avant la fin du document XML")
                                     : QStringLiteral("ce n'est pas du XML bien formé"));
    }
    return true;
}

}

std::optional<QList<GpxReader::Point>> GpxReader::read(QIODevice &device, QString *problem,
                                                       const Progress &progress)
{
    Reader reader(device, progress);
    if (!reader.run(problem))
        return std::nullopt;
    // Track points win; route points are used only when the file has no track point at all.
    QList<Point> points = reader.trackPoints.isEmpty() ? std::move(reader.routePoints)
                                                       : std::move(reader.trackPoints);
    // A well-formed gpx with neither kind of point ends here.
    if (points.isEmpty()) {
        *problem = QStringLiteral("la trace ne contient aucun point (ni « trkpt » ni « rtept »)");
        return std::nullopt;
    }
    return points;
}
