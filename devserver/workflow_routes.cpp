/*
 * Moves tickets between their states: accept, reject, close, return to the queue, transfer and
 * reorder. Each route goes through one wrapper that authenticates, parses the body, locks the
 * store exclusively and finds the ticket before running the action. An action first checks that
 * the present state allows the step and answers 409 if not, then changes the ticket and returns it
 * as it now stands. Apart from reordering, each change also leaves a system line in the
 * conversation.
 */
#include "routes.h"

#include <mutex>

namespace {

const char* const kClosingMessage =
    "Seu atendimento foi encerrado. Obrigado pelo contato e até breve!";

// Falls back to a generic word, so a system line can be written even for an id with no user.
std::string nameOf(const Store& store, Id userId) {
    const User* u = store.user(userId);
    return u ? u->name : std::string("atendente");
}

// Strips spaces, tabs and line breaks at both ends and leaves inner ones: "  oi, Ana \n" becomes
// "oi, Ana". Text made only of such characters becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void answerTicket(httplib::Response& res, const Store& store, const Ticket& t) {
    JsonWriter w;
    writeTicket(w, store, t);
    sendJson(res, 200, w.take());
}

bool waiting(const Ticket& t) {
    return t.status == "queue" || t.status == "pending";
}

// The request body of an action whose body is optional: none is {}.
std::optional<QJsonObject> optionalBody(const httplib::Request& req, httplib::Response& res) {
    if (req.body.empty()) return QJsonObject();
    return jsonBody(req, res);
}

// Wraps an action on one ticket: the token, the body, the ticket and the exclusive lock.
template <typename Action>
httplib::Server::Handler ticketAction(ServerContext& ctx, Action action) {
    // The action is copied into the handler because the handler runs long after this function has
    // returned; the context is held by reference and must outlive the server.
    return [&ctx, action](const httplib::Request& req, httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        const auto body = optionalBody(req, res);
        if (!body) return;
        // Taken after parsing and held until the action ends, so the state check and the change
        // form one step. If two attendants accept the same ticket at once, the second request
        // finds it no longer waiting.
        std::unique_lock lock(ctx.store.mutex);
        Ticket* t = visibleTicket(ctx, req, res, *me);
        if (!t) return;
        action(*t, *me, *body, res);
    };
}

}  // namespace

void addWorkflowRoutes(httplib::Server& server, ServerContext& ctx) {
    Store& store = ctx.store;

    server.Post(
        R"(/api/tickets/(\d+)/accept)",
        ticketAction(ctx, [&store](Ticket& t, Id me, const QJsonObject&, httplib::Response& res) {
            if (!waiting(t))
                return sendMessage(res, 409, "Este atendimento não está aguardando atendimento.");
            // Closes the gap if the ticket was queued and does nothing if it was pending, so both
            // kinds of waiting ticket share this path. Skipping it would leave a position on an
            // open ticket.
            store.dequeue(t);
            t.status = "open";
            t.userId = me;
            store.appendSystem(t, "Atendimento aceito por " + nameOf(store, me));
            answerTicket(res, store, t);
        }));

    server.Post(R"(/api/tickets/(\d+)/reject)",
                ticketAction(ctx, [&store](Ticket& t, Id me, const QJsonObject& body,
                                           httplib::Response& res) {
                    FieldErrors errors;
                    const auto send = flagField(body, "send_message", false, errors);
                    // The flag is checked before anything changes, so a malformed request leaves
                    // the ticket waiting.
                    if (!errors.empty()) return errors.send(res);
                    if (!waiting(t))
                        return sendMessage(res, 409,
                                           "Este atendimento não está aguardando atendimento.");
                    store.dequeue(t);
                    t.status = "closed";
                    // Recording the attendant puts the rejected ticket in their own closed list;
                    // without an owner, a closed ticket is visible to nobody.
                    t.userId = me;
                    // No message goes out unless the flag is true. It is appended before the
                    // system line, so the conversation shows the farewell first and the rejection
                    // after it.
                    if (send.value_or(false)) {
                        Message m;
                        m.type = "sent";
                        m.userId = me;
                        m.body = kClosingMessage;
                        store.append(t, std::move(m));
                    }
                    store.appendSystem(t, "Atendimento rejeitado por " + nameOf(store, me));
                    answerTicket(res, store, t);
                }));

    server.Post(
        R"(/api/tickets/(\d+)/close)",
        ticketAction(ctx, [&store](Ticket& t, Id me, const QJsonObject&, httplib::Response& res) {
            if (!isServing(t, me))
                return sendMessage(res, 409, "Só é possível concluir um atendimento em andamento.");
            // The attendant stays on the ticket, which therefore moves from their open list to
            // their closed one. An open ticket has no queue position to release.
            t.status = "closed";
            store.appendSystem(t, "Atendimento concluído por " + nameOf(store, me));
            answerTicket(res, store, t);
        }));

    server.Post(
        R"(/api/tickets/(\d+)/return-to-bot)",
        ticketAction(ctx, [&store](Ticket& t, Id me, const QJsonObject&, httplib::Response& res) {
            if (!isServing(t, me))
                return sendMessage(res, 409,
                                   "Só é possível devolver à fila um atendimento em "
                                   "andamento.");
            // Clears the attendant and gives the last position, so the ticket becomes visible to
            // the whole company again. The check above ensures it was open and not already queued.
            store.enqueue(t);
            store.appendSystem(t, "Atendimento devolvido para a fila por " + nameOf(store, me));
            answerTicket(res, store, t);
        }));

    server.Post(R"(/api/tickets/(\d+)/transfer)",
                ticketAction(ctx, [&store](Ticket& t, Id me, const QJsonObject& body,
                                           httplib::Response& res) {
                    FieldErrors errors;
                    const auto target = integerField(body, "user_id", true, errors);
                    const auto note = textField(body, "message", false, errors);
                    // Both tests need a parsed target, so a missing or malformed id is not also
                    // reported as an unknown attendant.
                    if (target && !store.user(*target))
                        errors.add("user_id", "Atendente de destino não encontrado.");
                    else if (target && *target == me)
                        errors.add("user_id", "O atendimento já está com você.");
                    if (!errors.empty()) return errors.send(res);
                    if (!isServing(t, me))
                        return sendMessage(res, 409,
                                           "Só é possível transferir um atendimento em andamento.");
                    // From here the caller no longer passes the visibility rule for this ticket,
                    // yet the answer below still carries it, because access was checked before the
                    // change.
                    t.userId = *target;
                    store.appendSystem(t, "Atendimento transferido de " + nameOf(store, me) +
                                              " para " + nameOf(store, *target));
                    // The note is optional, and one made only of blanks counts as absent, so no
                    // empty transfer line is added.
                    const std::string text = note ? trimmed(*note) : std::string();
                    if (!text.empty()) store.appendSystem(t, "Mensagem de transferência: " + text);
                    answerTicket(res, store, t);
                }));

    // Builds the action for one direction. The step is captured by value, since the parameter is
    // gone by the time a request arrives.
    auto move = [&store](int step) {
        return [&store, step](Ticket& t, Id, const QJsonObject&, httplib::Response& res) {
            if (t.status != "queue")
                return sendMessage(res, 409, "Este atendimento não está na fila.");
            Ticket* other = store.queueNeighbour(t, step);
            if (!other)
                return sendMessage(res, 409,
                                   step < 0 ? "O atendimento já é o primeiro da fila."
                                            : "O atendimento já é o último da fila.");
            // Exchanging two positions keeps the numbering free of gaps and duplicates: moving up
            // from 3 gives this ticket 2 and its neighbour 3. At position 1 the wanted place is 0,
            // which no ticket holds, so the request was refused above.
            std::swap(t.queuePosition, other->queuePosition);
            answerTicket(res, store, t);
        };
    };
    server.Post(R"(/api/tickets/(\d+)/move-up)", ticketAction(ctx, move(-1)));
    server.Post(R"(/api/tickets/(\d+)/move-down)", ticketAction(ctx, move(+1)));
}
