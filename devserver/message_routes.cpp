/*
 * Lists, sends, edits, deletes, reacts to and forwards the messages of a ticket. The handlers
 * follow one path: authenticate, parse the body if there is one, take the store lock, find the
 * ticket and then the message, check the rules, change and answer. The helpers that look something
 * up or refuse a request send the answer themselves, so a handler just returns when they fail.
 * Listing takes the lock shared and the others take it exclusively, and it is held until the
 * answer has been built from the stored message.
 */
#include "routes.h"

#include "clock.h"

#include <mutex>

namespace {

// Both limits count UTF-8 bytes, not characters.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// One visible emoji can be a long sequence: a family of four joined by zero-width joiners takes 4
// * 4 + 3 * 3 = 25 bytes.
constexpr std::size_t kMaxEmojiBytes = 64;

// Reads the ticket and message in place, so the caller must still hold the store lock.
void answerMessage(httplib::Response& res, int status, const Ticket& t, const Message& m) {
    JsonWriter w;
    writeMessage(w, t, m);
    sendJson(res, status, w.take());
}

// The text of a message: present, not only blanks, and of a sane size.
std::optional<std::string> messageText(const QJsonObject& body, FieldErrors& errors) {
    // Callers dereference the result as soon as `errors` is empty, so an empty return from here
    // must come with an entry in `errors`.
    auto text = textField(body, "body", true, errors);
    if (!text) return std::nullopt;
    // The blanks are tested but not trimmed: "  oi " is accepted and kept as it was sent.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        errors.add("body", "A mensagem não pode ficar em branco.");
        return std::nullopt;
    }
    if (text->size() > kMaxBodyBytes) {
        errors.add("body", "A mensagem é longa demais.");
        return std::nullopt;
    }
    return text;
}

// The message of the path within the ticket; answers 404 and returns null otherwise.
Message* pathMessage(Ticket& t, const httplib::Request& req, httplib::Response& res) {
    // Group 2 of the route pattern is the message id, group 1 being the ticket. An id that can't
    // be read gets the same 404 as one that isn't in the ticket.
    const auto id = pathId(req, 2);
    Message* m = id ? Store::message(t, *id) : nullptr;
    if (!m) sendMessage(res, 404, "Mensagem não encontrada.");
    return m;
}

// Edit and delete are for the attendant's own sent messages that still exist.
bool mayChange(const Message& m, Id me, httplib::Response& res) {
    // Ownership is tested before deletion, so someone else's deleted message answers 403 and not
    // 409.
    if (m.type != "sent" || m.userId != me) {
        sendMessage(res, 403, "Você só pode alterar as suas próprias mensagens.");
        return false;
    }
    if (m.deletedAt) {
        sendMessage(res, 409, "Esta mensagem já foi apagada.");
        return false;
    }
    return true;
}

}  // namespace

void addMessageRoutes(httplib::Server& server, ServerContext& ctx) {
    server.Get(R"(/api/tickets/(\d+)/messages)",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto me = authenticate(ctx, req, res);
                   if (!me) return;
                   // A shared lock lets several lists be read at once while keeping writers out
                   // until the whole array has been built.
                   std::shared_lock lock(ctx.store.mutex);
                   const Ticket* t = visibleTicket(ctx, req, res, *me);
                   if (!t) return;
                   JsonWriter w;
                   w.beginArray();
                   // Deleted messages aren't skipped: they remain in the list.
                   for (const Message& m : t->messages) writeMessage(w, *t, m);
                   w.endArray();
                   sendJson(res, 200, w.take());
               });

    server.Post(R"(/api/tickets/(\d+)/messages)", [&ctx](const httplib::Request& req,
                                                         httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        const auto body = jsonBody(req, res);
        if (!body) return;
        FieldErrors errors;
        const auto text = messageText(*body, errors);
        const auto replied = integerField(*body, "replied_to_id", false, errors);
        // The body is parsed before the lock is taken, so other requests don't wait for that work.
        std::unique_lock lock(ctx.store.mutex);
        Ticket* t = visibleTicket(ctx, req, res, *me);
        if (!t) return;
        // Whether the replied message exists can be known only under the lock. Its error joins
        // those of the body found earlier, so that one answer reports both; a ticket that isn't
        // visible is answered before either.
        if (replied && !Store::message(*t, *replied))
            errors.add("replied_to_id", "A mensagem respondida não existe neste atendimento.");
        if (!errors.empty()) return errors.send(res);
        if (!isServing(*t, *me))
            return sendMessage(res, 409, "Aceite o atendimento antes de enviar mensagens.");
        Message m;
        m.type = "sent";
        m.userId = *me;
        // `text` has a value here, since a missing or refused body left an error and returned
        // above.
        m.body = *text;
        m.repliedToId = replied;
        // The answer is built from what append returns, as the local message has been moved from.
        answerMessage(res, 201, *t, ctx.store.append(*t, std::move(m)));
    });

    server.Put(R"(/api/tickets/(\d+)/messages/(\d+))",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto me = authenticate(ctx, req, res);
                   if (!me) return;
                   const auto body = jsonBody(req, res);
                   if (!body) return;
                   FieldErrors errors;
                   const auto text = messageText(*body, errors);
                   // Unlike sending, an edit has no field that depends on the ticket, so its
                   // errors are answered before the lock is taken.
                   if (!errors.empty()) return errors.send(res);
                   std::unique_lock lock(ctx.store.mutex);
                   Ticket* t = visibleTicket(ctx, req, res, *me);
                   if (!t) return;
                   Message* m = pathMessage(*t, req, res);
                   // Editing doesn't require the attendant to be serving the ticket: seeing it and
                   // having sent the message is enough. The same holds for deleting.
                   if (!m || !mayChange(*m, *me, res)) return;
                   m->body = *text;
                   m->editedAt = nowMs();
                   answerMessage(res, 200, *t, *m);
               });

    server.Delete(R"(/api/tickets/(\d+)/messages/(\d+))",
                  [&ctx](const httplib::Request& req, httplib::Response& res) {
                      const auto me = authenticate(ctx, req, res);
                      if (!me) return;
                      std::unique_lock lock(ctx.store.mutex);
                      Ticket* t = visibleTicket(ctx, req, res, *me);
                      if (!t) return;
                      Message* m = pathMessage(*t, req, res);
                      if (!m || !mayChange(*m, *me, res)) return;
                      // The message is marked and stays in the ticket, so replies that name its id
                      // still find it. A second delete is stopped by mayChange with 409, which
                      // keeps the first time.
                      m->deletedAt = nowMs();
                      answerMessage(res, 200, *t, *m);
                  });

    server.Post(R"(/api/tickets/(\d+)/messages/(\d+)/reaction)",
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const auto me = authenticate(ctx, req, res);
                    if (!me) return;
                    const auto body = jsonBody(req, res);
                    if (!body) return;
                    FieldErrors errors;
                    const auto emoji = textField(*body, "emoji", true, errors);
                    // A missing emoji already has its error, hence the test before the
                    // dereference. The text isn't matched against a list of emoji: what counts is
                    // that it is not empty, has no blanks and fits in 64 bytes.
                    if (emoji && (emoji->empty() || emoji->size() > kMaxEmojiBytes ||
                                  emoji->find_first_of(" \t\r\n") != std::string::npos))
                        errors.add("emoji", "Reação inválida.");
                    if (!errors.empty()) return errors.send(res);
                    std::unique_lock lock(ctx.store.mutex);
                    Ticket* t = visibleTicket(ctx, req, res, *me);
                    if (!t) return;
                    Message* m = pathMessage(*t, req, res);
                    if (!m) return;
                    // Customers' messages and one's own can both be reacted to; system notices and
                    // deleted messages can't.
                    if (m->type == "system" || m->deletedAt)
                        return sendMessage(res, 409, "Não é possível reagir a esta mensagem.");
                    // One reaction per attendant: a new one replaces the old.
                    bool replaced = false;
                    for (Reaction& r : m->reactions) {
                        if (r.userId == *me) {
                            r.emoji = *emoji;
                            replaced = true;
                        }
                    }
                    // If attendant 7 has reacted and sends another emoji, the list still has one
                    // entry; a reaction from attendant 8 makes it two.
                    if (!replaced) m->reactions.push_back({*me, *emoji});
                    answerMessage(res, 200, *t, *m);
                });

    server.Post(R"(/api/tickets/(\d+)/messages/(\d+)/forward)", [&ctx](const httplib::Request& req,
                                                                       httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        const auto body = jsonBody(req, res);
        if (!body) return;
        FieldErrors errors;
        const auto targetId = integerField(*body, "target_ticket_id", true, errors);
        if (!errors.empty()) return errors.send(res);
        // One lock covers both tickets, so neither the source message nor the target can change
        // between the checks and the append.
        std::unique_lock lock(ctx.store.mutex);
        Ticket* t = visibleTicket(ctx, req, res, *me);
        if (!t) return;
        const Message* m = pathMessage(*t, req, res);
        if (!m) return;
        Ticket* target = ctx.store.ticket(*targetId);
        // An unknown ticket and one served by somebody else get the same error, so the answer
        // doesn't tell whether the id exists. The test of the same ticket comes second because it
        // needs a target that isn't null.
        if (!target || !isServing(*target, *me))
            errors.add("target_ticket_id", "Escolha um atendimento seu que esteja em andamento.");
        else if (target->id == t->id)
            errors.add("target_ticket_id", "Escolha outro atendimento.");
        if (!errors.empty()) return errors.send(res);
        if (m->type == "system" || m->deletedAt)
            return sendMessage(res, 409, "Esta mensagem não pode ser encaminhada.");
        // The copy is a new message of the forwarding attendant. It takes over the text and the
        // media but not the reply link, the reactions or the edit time, which belong to the source
        // conversation. Both messages share one media URL, so no second file is written.
        Message copy;
        copy.type = "sent";
        copy.userId = *me;
        copy.body = m->body;
        copy.mediaUrl = m->mediaUrl;
        copy.mediaType = m->mediaType;
        copy.mediaWidth = m->mediaWidth;
        copy.mediaHeight = m->mediaHeight;
        // Answers with the new message in the target ticket, not with the source.
        answerMessage(res, 201, *target, ctx.store.append(*target, std::move(copy)));
    });
}
