/*
 * Serves the ticket lists, counters, single tickets and observations, along with attendants,
 * sectors and connections. A request is authenticated first, and its parameters or body are
 * checked before the store is locked; the JSON is then written under that lock, since the records
 * are read in place. The list and the counters share one membership rule, so a tab's number agrees
 * with its contents when both are read from the same state.
 */
#include "routes.h"

#include "options.h"

#include <algorithm>
#include <mutex>

namespace {

// The order matters: the counters in the stats route use the same indexes, 0 for open up to 3 for
// closed.
const char* const kStatuses[] = {"open", "queue", "pending", "closed"};

bool knownStatus(const std::string& status) {
    return std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses);
}

// The tickets of one tab as the attendant sees it: their own open and closed tickets, the
// company's queue and waiting tickets.
bool inList(const Ticket& t, const std::string& status, Id me) {
    // A queued or pending ticket is listed for everybody, while an open or closed one without an
    // attendant is listed for nobody.
    if (t.status != status) return false;
    if (status == "open" || status == "closed") return t.userId && *t.userId == me;
    return true;
}

// Collects pointers into the store rather than copies, so the caller must hold the lock until it
// has finished with the list.
std::vector<const Ticket*> listFor(const Store& store, const std::string& status, Id me) {
    std::vector<const Ticket*> list;
    for (const auto& [id, t] : store.tickets)
        if (inList(t, status, me)) list.push_back(&t);
    if (status == "queue") {
        // Positions are distinct within the queue, so a plain sort gives a definite order. A
        // ticket lacking one would count as 0 and come first.
        std::sort(list.begin(), list.end(), [](const Ticket* a, const Ticket* b) {
            return a->queuePosition.value_or(0) < b->queuePosition.value_or(0);
        });
    } else if (status == "pending") {
        // Oldest first. The map yields tickets by id and the stable sort keeps that order among
        // equal times, so repeated requests do not shuffle ties.
        std::stable_sort(list.begin(), list.end(), [](const Ticket* a, const Ticket* b) {
            return a->createdAt < b->createdAt;
        });
    } else {
        // Most recent activity first, as an inbox reads.
        std::stable_sort(list.begin(), list.end(), [](const Ticket* a, const Ticket* b) {
            return a->updatedAt > b->updatedAt;
        });
    }
    return list;
}

}  // namespace

void addTicketRoutes(httplib::Server& server, ServerContext& ctx) {
    server.Get("/api/tickets", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        FieldErrors errors;
        // A missing status and an unknown one get different texts, but both are refused before the
        // lock is taken.
        if (!req.has_param("status"))
            errors.add("status", "O campo status é obrigatório.");
        else if (!knownStatus(req.get_param_value("status")))
            errors.add("status", "O status deve ser open, queue, pending ou closed.");
        if (!errors.empty()) return errors.send(res);
        const std::string status = req.get_param_value("status");

        std::shared_lock lock(ctx.store.mutex);
        JsonWriter w;
        // The option wraps the array in an object under "data"; otherwise the array is the whole
        // answer. The matching endObject below depends on the same option.
        if (ctx.options.dataShape) w.beginObject().key("data");
        w.beginArray();
        for (const Ticket* t : listFor(ctx.store, status, *me)) writeTicket(w, ctx.store, *t);
        w.endArray();
        if (ctx.options.dataShape) w.endObject();
        sendJson(res, 200, w.take());
    });

    server.Get("/api/tickets/stats", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        std::shared_lock lock(ctx.store.mutex);
        std::int64_t counts[4] = {0, 0, 0, 0};
        // A ticket has one status, so it adds to at most one counter and the total counts nothing
        // twice. With 2 open and 4 closed tickets of the caller, 3 queued and 1 pending, the total
        // is 10; a colleague's open ticket adds nothing.
        for (const auto& [id, t] : ctx.store.tickets)
            for (int i = 0; i < 4; ++i)
                if (inList(t, kStatuses[i], *me)) ++counts[i];
        JsonWriter w;
        w.beginObject();
        w.key("total").value(counts[0] + counts[1] + counts[2] + counts[3]);
        w.key("open").value(counts[0]);
        w.key("pending").value(counts[2]);
        w.key("queue").value(counts[1]);
        w.key("closed").value(counts[3]);
        w.endObject();
        sendJson(res, 200, w.take());
    });

    server.Get("/api/tickets/attendants",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto me = authenticate(ctx, req, res);
                   if (!me) return;
                   std::shared_lock lock(ctx.store.mutex);
                   JsonWriter w;
                   w.beginArray();
                   // The attendants a ticket can be handed to: everyone but the one asking.
                   for (const User& u : ctx.store.users) {
                       if (u.id == *me) continue;
                       w.beginObject();
                       w.key("id").value(u.id);
                       w.key("name").value(u.name);
                       w.key("email").value(u.email);
                       w.key("role").value(u.role);
                       w.endObject();
                   }
                   w.endArray();
                   sendJson(res, 200, w.take());
               });

    // The pattern takes digits only, so the named paths such as stats cannot match it.
    server.Get(R"(/api/tickets/(\d+))",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto me = authenticate(ctx, req, res);
                   if (!me) return;
                   std::shared_lock lock(ctx.store.mutex);
                   // The lookup happens under the lock, and the pointer is good only while that
                   // lock is held. On null the handler adds nothing to the response.
                   const Ticket* t = visibleTicket(ctx, req, res, *me);
                   if (!t) return;
                   JsonWriter w;
                   writeTicket(w, ctx.store, *t);
                   sendJson(res, 200, w.take());
               });

    server.Put(R"(/api/tickets/(\d+)/observations)",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto me = authenticate(ctx, req, res);
                   if (!me) return;
                   // The body is parsed and checked before the exclusive lock, so a bad request
                   // never holds up the others.
                   const auto body = jsonBody(req, res);
                   if (!body) return;
                   FieldErrors errors;
                   const auto text = textField(*body, "observations", true, errors);
                   if (!errors.empty()) return errors.send(res);
                   std::unique_lock lock(ctx.store.mutex);
                   Ticket* t = visibleTicket(ctx, req, res, *me);
                   if (!t) return;
                   // The text is dereferenced only after the error check above. The last-change
                   // time stays as it was, so editing observations does not move the ticket up in
                   // the open or closed list.
                   t->observations = *text;  // as sent: an empty text clears them
                   JsonWriter w;
                   writeTicket(w, ctx.store, *t);
                   sendJson(res, 200, w.take());
               });

    server.Get("/api/sectors", [&ctx](const httplib::Request& req, httplib::Response& res) {
        // Only the sign-in matters here: the answer does not depend on who asks.
        if (!authenticate(ctx, req, res)) return;
        std::shared_lock lock(ctx.store.mutex);
        JsonWriter w;
        w.beginArray();
        for (const Sector& s : ctx.store.sectors) {
            std::int64_t active = 0;
            // Counts the whole company's unclosed tickets, not just the caller's. A ticket without
            // a sector compares unequal to every id and so adds to none. The scan repeats for each
            // sector, so the cost grows as sectors times tickets.
            for (const auto& [id, t] : ctx.store.tickets)
                if (t.sectorId == s.id && t.status != "closed") ++active;
            writeSector(w, s, active);
        }
        w.endArray();
        sendJson(res, 200, w.take());
    });

    server.Get("/api/connections", [&ctx](const httplib::Request& req, httplib::Response& res) {
        if (!authenticate(ctx, req, res)) return;
        std::shared_lock lock(ctx.store.mutex);
        JsonWriter w;
        w.beginArray();
        for (const Connection& c : ctx.store.connections) writeConnection(w, c);
        w.endArray();
        sendJson(res, 200, w.take());
    });
}
