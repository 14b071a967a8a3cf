// A documentation tool, not a test: the monitor window with a chosen face under a fake system,
// so that scripts/screenshots.sh can show all three faces whatever the machine it runs on has.
// usage: lumirett_shots gruen|gelb|rot
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/widgets/application.h"

#include <QTextStream>
#include <QTimer>

#include <cstdint>
#include <cstring>

namespace {

struct Scene {
    const char* face;
    unsigned resources;
    std::int64_t change; // bytes since the reference value
};

constexpr Scene kScenes[] = {
    {"gruen", 82, 73728},
    {"gelb", 47, -4096},
    {"rot", 12, -1581056},
};

constexpr std::uint64_t kFreeBytes = 6'442'450'944; // 6 GiB

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    const char* wanted = argc > 1 ? argv[1] : "gruen";
    const Scene* scene = nullptr;
    for (const Scene& s : kScenes)
        if (std::strcmp(s.face, wanted) == 0)
            scene = &s;
    if (!scene) {
        QTextStream(stderr) << "usage: lumirett_shots gruen|gelb|rot\n";
        return 2;
    }
    fakes::ScopedFakeSystem fake;
    fake->freeBytes = kFreeBytes;
    fake->resources = scene->resources;
    TForm1 form;
    app.setMainWindow(&form);
    Referenzwert = static_cast<std::int64_t>(kFreeBytes) - scene->change;
    form.Timer1Timer(form.Timer1);
    form.show();
    return app.exec();
}
