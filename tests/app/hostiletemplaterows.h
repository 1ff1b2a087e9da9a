#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

// Templates that would crash the program, loop for hours or take gigabytes
// in its own process, as the exporter's template t.json of a project of a
// few bodies: the columns templateText, seconds (the render's deadline),
// memoryMiB (its memory bound, or 0 for the one that follows the data) and
// reason (a pattern of the end of the reason the publish fails with).
// A deadline of 3 seconds for those that run long. Those that end otherwise
// get one that a busy machine does not reach either, where the sanitized
// build fills memory slowly; the tests give the function with these rows a
// watchdog of 15 minutes.
inline void addHostileTemplateRows()
{
    const int endsOtherwise = 240;
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("memoryMiB");
    QTest::addColumn<QString>("reason");

    const QString tooLong = QStringLiteral("ran longer than 3 seconds$");
    const QString tooLarge = QStringLiteral("used more than 256 MiB$");
    // The inner loop reads the outer record, whose parentloop chain grows a
    // link with each outer turn; loops that read no such chain keep none.
    QTest::newRow("loops in a loop over a made list, deeper than the stack")
        << QByteArray("{% with \"x\"|center:2000000|make_list as L %}{% for a in L %}"
                      "{% for b in bodies %}{% if forloop.parentloop.first %}{% endif %}"
                      "{% endfor %}{% endfor %}{% endwith %}")
        << endsOtherwise << 256 << QStringLiteral("(stopped unexpectedly|used more than 256 MiB)$");
    QTest::newRow("nested loops over a made list of 30000")
        << QByteArray("{% with \"x\"|center:30000|make_list as L %}{% for a in L %}"
                      "{% for b in L %}{% endfor %}{% endfor %}{% endwith %}")
        << 3 << 256 << tooLong;
    QTest::newRow("nested loops over bodies doubled by add")
        << QByteArray("{% with bodies|add:bodies as b2 %}{% with b2|add:b2 as b4 %}"
                      "{% with b4|add:b4 as b8 %}{% with b8|add:b8 as b16 %}"
                      "{% for a in b16 %}{% for b in b16 %}{% for c in b16 %}{% for d in b16 %}"
                      "{% for e in b16 %}{% for f in b16 %}{% endfor %}{% endfor %}{% endfor %}"
                      "{% endfor %}{% endfor %}{% endfor %}"
                      "{% endwith %}{% endwith %}{% endwith %}{% endwith %}")
        << 3 << 256 << tooLong;
    QTest::newRow("padded text doubled by add")
        << QByteArray("{% with \"x\"|center:50000000 as a %}{% with a|add:a as b %}"
                      "{% with b|add:b as c %}{% with c|add:c as d %}{{ d|length }}"
                      "{% endwith %}{% endwith %}{% endwith %}{% endwith %}")
        << endsOtherwise << 256 << tooLarge;
    QTest::newRow("stringformat") << QByteArray(
        "{{ \"x\"|center:50000000|stringformat:\"%1%1%1%1%1%1%1%1%1%1\"|length }}")
                                  << endsOtherwise << 256 << tooLarge;
    QTest::newRow("ljust") << QByteArray("{{ \"x\"|ljust:1000000000|length }}") << endsOtherwise
                           << 256 << tooLarge;
    QTest::newRow("center") << QByteArray("{{ \"x\"|center:2000000000|length }}") << endsOtherwise
                            << 256 << tooLarge;
    QTest::newRow("a billion characters within the bound that follows the data")
        << QByteArray("{{ \"x\"|ljust:1000000000|length }}") << endsOtherwise << 0
        << QStringLiteral("used more than 512 MiB$");
    QTest::newRow("range past its turns")
        << QByteArray("{% range 0 100000000000 as i %}{% endrange %}") << endsOtherwise << 256
        << QStringLiteral("runs a range more than 10000000 times$");
    QTest::newRow("include of itself") << QByteArray("{% include \"t.json\" %}") << endsOtherwise
                                       << 256 << QStringLiteral("includes itself$");
}
