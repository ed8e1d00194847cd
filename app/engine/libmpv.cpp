/*
 * Loads libmpv and fills a process-wide table of function pointers that is read through api().
 * ensureInitialized tries the given names in order: for each it loads the library, has resolveAll
 * look up the functions, and stops at the first library that has them all. The outcome is kept in
 * file-level variables written during that first attempt, so ensureInitialized has to run before
 * api() is of use.
 */
#include "engine/libmpv.h"

#include "engine/engine_log.h"
#include "interface/channel_names.h"

#include <QDebug>
#include <QLibrary>

namespace telvora::mpv {

namespace {

// Stays all null until one library has supplied every function.
LibMpvApi g_api;
bool g_initialized = false;
// Set by the first attempt whatever its outcome, so a failure is remembered too and the libraries
// are not tried again.
bool g_attempted = false;
QString g_error;

// Fn is deduced from the slot, so the address is cast to the type that the client header declares
// for that function. A name not found leaves the slot null and is added to missing.
template <typename Fn>
bool resolve(QLibrary &lib, const char *name, Fn &slot, QStringList &missing)
{
    slot = reinterpret_cast<Fn>(lib.resolve(name));
    if (!slot)
        missing << QString::fromLatin1(name);
    return slot != nullptr;
}

bool resolveAll(QLibrary &lib, QStringList &missing)
{
    // Filled locally and copied to g_api only when complete, so a library that lacks a function
    // leaves no pointers behind that would dangle after its unload. The lookups go on past the
    // first gap, so that missing lists them all.
    LibMpvApi a;
    resolve(lib, "mpv_client_api_version", a.client_api_version, missing);
    resolve(lib, "mpv_create", a.create, missing);
    resolve(lib, "mpv_initialize", a.initialize, missing);
    resolve(lib, "mpv_terminate_destroy", a.terminate_destroy, missing);
    resolve(lib, "mpv_set_option_string", a.set_option_string, missing);
    resolve(lib, "mpv_set_property_string", a.set_property_string, missing);
    resolve(lib, "mpv_set_property_async", a.set_property_async, missing);
    resolve(lib, "mpv_get_property", a.get_property, missing);
    resolve(lib, "mpv_get_property_string", a.get_property_string, missing);
    resolve(lib, "mpv_command_async", a.command_async, missing);
    resolve(lib, "mpv_command", a.command, missing);
    resolve(lib, "mpv_command_node_async", a.command_node_async, missing);
    resolve(lib, "mpv_observe_property", a.observe_property, missing);
    resolve(lib, "mpv_set_wakeup_callback", a.set_wakeup_callback, missing);
    resolve(lib, "mpv_wait_event", a.wait_event, missing);
    resolve(lib, "mpv_hook_add", a.hook_add, missing);
    resolve(lib, "mpv_hook_continue", a.hook_continue, missing);
    resolve(lib, "mpv_request_log_messages", a.request_log_messages, missing);
    resolve(lib, "mpv_error_string", a.error_string, missing);
    resolve(lib, "mpv_free", a.free, missing);
    resolve(lib, "mpv_free_node_contents", a.free_node_contents, missing);
    resolve(lib, "mpv_render_context_create", a.render_context_create, missing);
    resolve(lib, "mpv_render_context_free", a.render_context_free, missing);
    resolve(lib, "mpv_render_context_render", a.render_context_render, missing);
    resolve(lib, "mpv_render_context_set_update_callback", a.render_context_set_update_callback, missing);
    resolve(lib, "mpv_render_context_update", a.render_context_update, missing);
    resolve(lib, "mpv_render_context_report_swap", a.render_context_report_swap, missing);
    if (!missing.isEmpty())
        return false;
    g_api = a;
    return true;
}

// The two lists run in parallel: entry i of reasons tells why entry i of tried failed.
void printDiagnostic(const QStringList &tried, const QStringList &reasons)
{
    QStringList lines;
    lines << QStringLiteral("----------------------------------------");
    lines << QStringLiteral("Telvora: the media engine (libmpv) could not be loaded.");
    lines << QStringLiteral("Tried:");
    for (int i = 0; i < tried.size(); ++i)
        lines << QStringLiteral("  %1: %2").arg(tried.at(i), reasons.value(i));
    lines << QStringLiteral("Install libmpv (Debian: apt-get install libmpv2) or place it beside the application.");
    lines << QStringLiteral("----------------------------------------");
    for (const QString &line : lines)
        qCWarning(lcEngine).noquote() << line;
}

} // namespace

QStringList defaultLibraryNames()
{
    QStringList names;
    for (const char *name : plugins::mediaEngineLibraryNames)
        names << QString::fromLatin1(name);
    return names;
}

// Only the first call's libraryNames count; a later call with other names still returns the stored
// result. *error is written on failure alone.
bool ensureInitialized(const QStringList &libraryNames, QString *error)
{
    if (!g_attempted) {
        g_attempted = true;
        QStringList reasons;
        for (const QString &name : libraryNames) {
            // Once loaded, the library stays in memory until the process ends
            // (players may live that long): a QLibrary going out of scope
            // never unloads, only unload() does. Keeping no QLibrary object
            // leaves nothing allocated for the life of the process.
            QLibrary lib(name);
            if (!lib.load()) {
                reasons << lib.errorString();
                continue;
            }
            QStringList missing;
            if (resolveAll(lib, missing)) {
                g_initialized = true;
                break;
            }
            // Each failed name adds exactly one reason, here or after the failed load, which keeps
            // reasons aligned with libraryNames for printDiagnostic.
            reasons << QStringLiteral("missing functions: ") + missing.join(QStringLiteral(", "));
            lib.unload();
        }
        if (!g_initialized) {
            g_error = QStringLiteral("libmpv could not be loaded (tried %1). "
                                     "Install libmpv (on Debian: apt-get install libmpv2).")
                          .arg(libraryNames.join(QStringLiteral(", ")));
            printDiagnostic(libraryNames, reasons);
        }
    }
    // Stands outside the first-attempt block so that later calls receive the stored text as well.
    if (!g_initialized && error)
        *error = g_error;
    return g_initialized;
}

const LibMpvApi &api()
{
    return g_api;
}

bool isInitialized()
{
    return g_initialized;
}

} // namespace telvora::mpv
