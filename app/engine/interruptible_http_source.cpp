#include "engine/interruptible_http_source.h"

#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <mutex>
#include <unordered_set>

namespace telvora {

namespace {

// The sources fetching now, and how many interruptions are in force; both
// read from GStreamer's threads and the UI thread.
struct Sources {
    std::mutex lock;
    std::unordered_set<GstElement *> fetching;
    int interruptions = 0;
};

Sources &sources()
{
    static Sources all;
    return all;
}

GstElementClass *g_parentClass = nullptr;

// Ends what the source is doing now. A read in progress is cancelled. A
// source of its own (the HLS demuxer's downloader makes one for each
// playlist it fetches, and waits for its end on a bus of its own) also
// fails, as a broken connection would, so that the downloader stops
// waiting. A source inside the pipeline is only cancelled: its parent
// demuxer handles messages under the lock the stop is waiting for.
void interrupt(GstElement *source)
{
    auto *baseClass = GST_BASE_SRC_GET_CLASS(source);
    if (baseClass->unlock)
        baseClass->unlock(GST_BASE_SRC(source));
    GstObject *parent = gst_object_get_parent(GST_OBJECT(source));
    if (parent) {
        gst_object_unref(parent);
        return;
    }
    GST_ELEMENT_ERROR(source, RESOURCE, READ, ("The download was interrupted: the player is being stopped"), (nullptr));
}

// A source counts as fetching from its start (ready to paused) to its stop
// (paused to ready): whoever started it holds it meanwhile, so an
// interruption never reaches one being finalized. One asked to start during
// an interruption refuses; its owner handles that as any failed start.
GstStateChangeReturn changeState(GstElement *element, GstStateChange transition)
{
    if (transition == GST_STATE_CHANGE_NULL_TO_READY || transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        const std::lock_guard locked(sources().lock);
        if (sources().interruptions > 0)
            return GST_STATE_CHANGE_FAILURE;
        if (transition == GST_STATE_CHANGE_READY_TO_PAUSED)
            sources().fetching.insert(element);
    } else if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        const std::lock_guard locked(sources().lock);
        sources().fetching.erase(element);
    }
    const GstStateChangeReturn result = g_parentClass->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED && result == GST_STATE_CHANGE_FAILURE) {
        const std::lock_guard locked(sources().lock);
        sources().fetching.erase(element);
    }
    return result;
}

void classInit(gpointer klass, gpointer)
{
    g_parentClass = GST_ELEMENT_CLASS(g_type_class_peek_parent(klass));
    GST_ELEMENT_CLASS(klass)->change_state = changeState;
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Interruptible HTTP source", "Source/Network",
                                          "GStreamer's HTTP source, failed at once while the player stops", "Telvora");
}

// Above GStreamer's own HTTP source (primary), below the guard that refuses
// every scheme that is not fetched from a server.
constexpr guint sourceRank = GST_RANK_PRIMARY * 2;

bool registerSource()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    GstElementFactory *factory = gst_element_factory_find("souphttpsrc");
    if (!factory)
        return false;
    auto *loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)));
    gst_object_unref(factory);
    if (!loaded)
        return false;
    const GType parent = gst_element_factory_get_element_type(loaded);
    gst_object_unref(loaded);
    GTypeQuery query;
    g_type_query(parent, &query);
    if (query.type == 0)
        return false;
    const GTypeInfo info = {guint16(query.class_size), nullptr, nullptr, classInit, nullptr, nullptr,
                            guint16(query.instance_size), 0, nullptr, nullptr};
    const GType type = g_type_register_static(parent, "TelvoraInterruptibleHttpSource", &info, GTypeFlags(0));
    return gst_element_register(nullptr, "telvorahttpsrc", sourceRank, type);
}

} // namespace

bool InterruptibleHttpSource::install()
{
    static const bool installed = registerSource();
    return installed;
}

int InterruptibleHttpSource::fetchingSources()
{
    const std::lock_guard locked(sources().lock);
    return int(sources().fetching.size());
}

InterruptibleHttpSource::Interruption::Interruption()
{
    const std::lock_guard locked(sources().lock);
    ++sources().interruptions;
    for (GstElement *source : sources().fetching)
        interrupt(source);
}

InterruptibleHttpSource::Interruption::~Interruption()
{
    const std::lock_guard locked(sources().lock);
    --sources().interruptions;
}

} // namespace telvora
