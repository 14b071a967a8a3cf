// Starts a program and watches its display by event, for bench/footprint.sh: when the program's
// top-level window is mapped (its MapNotify), when the window manager's frame puts it on the
// screen (the frame's MapNotify), and when the program's first picture reaches the X server:
// its first drawing request onto one of its windows after the server sent it an Expose, as the
// server's record extension passes on both in the server's order. Each comes with the
// processor time the program had used by then.
//
// The first picture is told by the program's own request rather than by a damage report: the
// server itself fills a window that has a background when the window appears, and that fill
// is not the program's picture. Damage reports are still asked for, as every one of them makes
// the server pass on at once what it has recorded (it does so whenever it writes to a client),
// so a request is seen when the server reads it, not seconds later.
//
// usage: bench_first_frame [-v] PROGRAM [ARGUMENTS...]
// Prints key=value lines on standard output and closes it, then waits for the program, whose
// standard output and error go to the watcher's standard error. -v logs what it sees there.
#include <xcb/damage.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 20000; // a program that shows nothing by then counts as failed

// Core requests: CreateWindow names the program's windows; ClearArea (61) to ImageText16 (77)
// draw, GetImage (73) among them being the one that reads.
constexpr std::uint8_t kCreateWindow = 1;
constexpr std::uint8_t kFirstDrawing = 61;
constexpr std::uint8_t kLastDrawing = 77;
constexpr std::uint8_t kGetImage = 73;
constexpr std::uint8_t kCopyArea = 62;
constexpr std::uint8_t kCopyPlane = 63;
constexpr std::uint16_t kShmPutImage = 3; // minor opcode in MIT-SHM
constexpr std::uint8_t kExpose = XCB_EXPOSE;
constexpr std::size_t kEventSize = 32;
constexpr std::uint8_t kRecordFromServer = 0;
constexpr std::uint8_t kRecordFromClient = 1;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* value)
{
    return {value, &std::free};
}

// The program, for the handler that passes an end signal on to it.
pid_t child = 0;

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Processor time of every thread of `pid`, in ms: the first field of each task's schedstat
// counts nanoseconds on the processor, exact where the tick-based counters of stat are not.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    unsigned long long total = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string file = tasks + "/" + entry->d_name + "/schedstat";
        if (FILE* stat = std::fopen(file.c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(stat, "%llu", &ns) == 1)
                total += ns;
            std::fclose(stat);
        }
    }
    closedir(dir);
    return double(total) / 1e6;
}

std::uint32_t word(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

struct Moment {
    double ms = -1;  // since the program was started
    double cpu = -1; // the program's processor time then
    bool seen() const { return ms >= 0; }
};

struct Watch {
    xcb_connection_t* connection = nullptr; // events
    xcb_connection_t* recorder = nullptr;   // the program's requests
    unsigned recordSequence = 0;
    xcb_window_t root = 0;
    bool verbose = false;
    std::uint8_t shmOpcode = 0;   // 0 when the server has no MIT-SHM
    std::uint8_t damageEvent = 0; // the damage extension's event code
    double start = 0;

    std::vector<xcb_window_t> created; // top-level windows made since the start
    std::vector<xcb_window_t> frames;  // windows that a top-level window was reparented into
    std::vector<xcb_window_t> own;     // every window the program made
    xcb_window_t window = XCB_NONE;    // the program's mapped top-level window
    bool selectedLate = false;         // it was mapped before its events were selected
    bool exposed = false;              // the server has sent the program an Expose
    Moment mapped, shown, painted;

    Moment moment() const { return {nowMs() - start, cpuMs(child)}; }
    static bool contains(const std::vector<xcb_window_t>& list, xcb_window_t w)
    {
        return std::find(list.begin(), list.end(), w) != list.end();
    }
};

void trace(const Watch& watch, const char* what, std::uint32_t id)
{
    if (watch.verbose)
        std::fprintf(stderr, "first_frame: %9.3f ms  %-16s 0x%08x\n", nowMs() - watch.start, what,
                     id);
}

// Every window made at the top level gets its structure events and a report of each drawing
// onto it before the window manager can map it. One already mapped by then is marked as seen
// late.
void follow(Watch& watch, xcb_window_t w)
{
    watch.created.push_back(w);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch.connection, w, XCB_CW_EVENT_MASK, &events);
    xcb_damage_create(watch.connection, xcb_generate_id(watch.connection), w,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const auto attributes = reply(xcb_get_window_attributes_reply(
        watch.connection, xcb_get_window_attributes(watch.connection, w), nullptr));
    if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && !watch.mapped.seen()) {
        watch.window = w;
        watch.selectedLate = true;
        watch.mapped = watch.moment();
    }
}

void handleEvent(Watch& watch, const xcb_generic_event_t* event)
{
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (e->parent == watch.root && !e->override_redirect) {
            trace(watch, "CreateNotify", e->window);
            follow(watch, e->window);
        }
    } else if (type == XCB_REPARENT_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (Watch::contains(watch.created, e->window) && e->parent != watch.root
            && !Watch::contains(watch.frames, e->parent)) {
            trace(watch, "ReparentNotify", e->window);
            watch.frames.push_back(e->parent);
        }
    } else if (type == watch.damageEvent + XCB_DAMAGE_NOTIFY) {
        trace(watch, "DamageNotify",
              reinterpret_cast<const xcb_damage_notify_event_t*>(event)->drawable);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // A map is reported to the window itself and to its parent; the first report counts.
        const bool direct = e->event == e->window || e->event == watch.root;
        if (!direct || e->override_redirect || !Watch::contains(watch.created, e->window))
            return;
        trace(watch, "MapNotify", e->window);
        if (Watch::contains(watch.frames, e->window)) {
            if (!watch.shown.seen())
                watch.shown = watch.moment();
        } else if (!watch.mapped.seen()) {
            watch.window = e->window;
            watch.mapped = watch.moment();
        }
    }
}

// The window a request draws onto, or none for a request that draws nothing.
xcb_drawable_t target(const Watch& watch, const std::uint8_t* request, std::size_t header)
{
    const std::uint8_t opcode = request[0];
    if (opcode == watch.shmOpcode && watch.shmOpcode != 0)
        return request[1] == kShmPutImage ? word(request + header) : XCB_NONE;
    if (opcode < kFirstDrawing || opcode > kLastDrawing || opcode == kGetImage)
        return XCB_NONE;
    // The two copies name their source first and their destination second.
    const bool copy = opcode == kCopyArea || opcode == kCopyPlane;
    return word(request + header + (copy ? 4 : 0));
}

// One block of the program's requests as the record extension passes them on.
void handleRequests(Watch& watch, const std::uint8_t* data, std::size_t size)
{
    while (size >= 4) {
        std::size_t length = std::size_t(data[2] | data[3] << 8) * 4;
        std::size_t header = 4;
        if (length == 0 && size >= 8) { // a big request gives its length in the next word
            length = std::size_t(word(data + 4)) * 4;
            header = 8;
        }
        if (length < header + 4 || length > size)
            return;
        if (data[0] == kCreateWindow) {
            watch.own.push_back(word(data + header));
        } else if (const xcb_drawable_t drawn = target(watch, data, header);
                   drawn != XCB_NONE && Watch::contains(watch.own, drawn)) {
            trace(watch, "drawing request", drawn);
            if (!watch.painted.seen() && watch.exposed)
                watch.painted = watch.moment();
        }
        data += length;
        size -= length;
    }
}

// Events the server sent the program; only its Expose events are passed on.
void handleEvents(Watch& watch, const std::uint8_t* data, std::size_t size)
{
    for (; size >= kEventSize; data += kEventSize, size -= kEventSize) {
        if ((data[0] & 0x7f) == kExpose && !watch.exposed) {
            trace(watch, "Expose sent", word(data + 4));
            watch.exposed = true;
        }
    }
}

void readRecorded(Watch& watch)
{
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (xcb_poll_for_reply(watch.recorder, watch.recordSequence, &answer, &error) && answer) {
        const auto recorded = reply(static_cast<xcb_record_enable_context_reply_t*>(answer));
        answer = nullptr;
        const std::uint8_t* data = xcb_record_enable_context_data(recorded.get());
        const auto size = std::size_t(xcb_record_enable_context_data_length(recorded.get()));
        if (recorded->client_swapped)
            continue;
        if (recorded->category == kRecordFromClient)
            handleRequests(watch, data, size);
        else if (recorded->category == kRecordFromServer)
            handleEvents(watch, data, size);
    }
    std::free(error);
}

void printMoment(const char* name, const Moment& moment)
{
    std::printf("%s_ms=%.1f\n%s_cpu_ms=%.1f\n", name, moment.ms, name, moment.cpu);
}

std::string windowTitle(const Watch& watch)
{
    const auto atom = reply(xcb_intern_atom_reply(
        watch.connection, xcb_intern_atom(watch.connection, 0, 12, "_NET_WM_NAME"), nullptr));
    for (const xcb_atom_t name :
         {atom ? atom->atom : xcb_atom_t(XCB_NONE), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (name == XCB_NONE)
            continue;
        const auto property =
            reply(xcb_get_property_reply(watch.connection,
                                         xcb_get_property(watch.connection, 0, watch.window, name,
                                                          XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                         nullptr));
        if (property && xcb_get_property_value_length(property.get()) > 0)
            return {static_cast<const char*>(xcb_get_property_value(property.get())),
                    std::size_t(xcb_get_property_value_length(property.get()))};
    }
    return {};
}

bool fail(const char* message)
{
    std::fprintf(stderr, "first_frame: %s\n", message);
    return false;
}

// Asks the server to pass on, on a connection of its own, every request of the clients that
// connect from now on that makes a window or draws, and every Expose event sent to them.
bool startRecording(Watch& watch)
{
    const xcb_query_extension_reply_t* record =
        xcb_get_extension_data(watch.connection, &xcb_record_id);
    if (!record || !record->present)
        return fail("the X server has no record extension");
    std::free(xcb_record_query_version_reply(
        watch.connection, xcb_record_query_version(watch.connection, 1, 13), nullptr));
    const auto shm = reply(xcb_query_extension_reply(
        watch.connection, xcb_query_extension(watch.connection, 7, "MIT-SHM"), nullptr));
    if (shm && shm->present)
        watch.shmOpcode = shm->major_opcode;

    xcb_record_range_t ranges[3] = {};
    ranges[0].core_requests = {kCreateWindow, kCreateWindow};
    ranges[0].delivered_events = {kExpose, kExpose};
    ranges[1].core_requests = {kFirstDrawing, kLastDrawing};
    const int count = watch.shmOpcode != 0 ? 3 : 2;
    ranges[2].ext_requests = {{watch.shmOpcode, watch.shmOpcode}, {kShmPutImage, kShmPutImage}};
    const xcb_record_context_t context = xcb_generate_id(watch.connection);
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_FUTURE_CLIENTS;
    const auto created = xcb_record_create_context_checked(watch.connection, context, 0, 1,
                                                           std::uint32_t(count), &clients, ranges);
    if (xcb_generic_error_t* error = xcb_request_check(watch.connection, created)) {
        std::free(error);
        return fail("the record extension refused the context");
    }
    watch.recorder = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watch.recorder))
        return fail("cannot open a second connection to the display");
    watch.recordSequence = xcb_record_enable_context(watch.recorder, context).sequence;
    xcb_flush(watch.recorder);
    // The first reply says that recording has begun.
    const auto begun =
        reply(xcb_record_enable_context_reply(watch.recorder, {watch.recordSequence}, nullptr));
    if (!begun)
        return fail("the record extension did not start");
    fcntl(xcb_get_file_descriptor(watch.recorder), F_SETFD, FD_CLOEXEC);
    return true;
}

bool connect(Watch& watch)
{
    watch.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watch.connection))
        return fail("cannot open the display");
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(watch.connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return fail("the X server has no damage extension");
    watch.damageEvent = damage->first_event;
    std::free(xcb_damage_query_version_reply(watch.connection,
                                             xcb_damage_query_version(watch.connection,
                                                                      XCB_DAMAGE_MAJOR_VERSION,
                                                                      XCB_DAMAGE_MINOR_VERSION),
                                             nullptr));
    watch.root = xcb_setup_roots_iterator(xcb_get_setup(watch.connection)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch.connection, watch.root, XCB_CW_EVENT_MASK, &events);
    // The selection is in force once a reply has come back after it.
    std::free(xcb_get_input_focus_reply(watch.connection, xcb_get_input_focus(watch.connection),
                                        nullptr));
    fcntl(xcb_get_file_descriptor(watch.connection), F_SETFD, FD_CLOEXEC);
    return startRecording(watch);
}

void forwardSignal(int signal)
{
    if (child > 0)
        kill(child, signal);
}

int waitForChild()
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void watchUntilPainted(Watch& watch)
{
    pollfd displays[2] = {{xcb_get_file_descriptor(watch.connection), POLLIN, 0},
                          {xcb_get_file_descriptor(watch.recorder), POLLIN, 0}};
    const double deadline = watch.start + kTimeoutMs;
    while (!watch.painted.seen() && nowMs() < deadline) {
        if (xcb_connection_has_error(watch.connection) || xcb_connection_has_error(watch.recorder))
            return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(watch.connection)) {
            handleEvent(watch, event);
            std::free(event);
        }
        readRecorded(watch);
        if (!watch.painted.seen())
            poll(displays, 2, std::max(1, int(deadline - nowMs())));
    }
}

} // namespace

int main(int argc, char** argv)
{
    Watch watch;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "-v") == 0) {
        watch.verbose = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-v] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    if (!connect(watch))
        return 1;

    std::signal(SIGTERM, forwardSignal);
    std::signal(SIGINT, forwardSignal);
    watch.start = nowMs();
    child = fork();
    if (child < 0) {
        std::perror("first_frame: fork");
        return 1;
    }
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[first], argv + first);
        std::perror("first_frame: exec");
        _exit(127);
    }
    std::printf("pid=%d\n", int(child));
    std::fflush(stdout);

    watchUntilPainted(watch);
    if (!watch.painted.seen()) {
        std::printf("error=no window %s within %d ms\n", watch.mapped.seen() ? "painted" : "mapped",
                    kTimeoutMs);
        std::fflush(stdout);
        kill(child, SIGTERM);
        waitForChild();
        return 1;
    }
    std::printf("window=0x%08x\ntitle=%s\nlate=%d\n", watch.window, windowTitle(watch).c_str(),
                int(watch.selectedLate));
    printMoment("mapped", watch.mapped);
    printMoment("shown", watch.shown.seen() ? watch.shown : watch.mapped);
    printMoment("painted", watch.painted);
    std::fclose(stdout);
    xcb_disconnect(watch.recorder);
    xcb_disconnect(watch.connection);
    return waitForChild();
}
