/*
 * Registers login, the query for the current user, and logout. Login checks the credentials
 * against the store and issues a session token; the other two accept that token through
 * authenticate, which has already sent the refusal when it returns none. Reads of users happen
 * under a shared lock on the store.
 */
#include "routes.h"

#include "sessions.h"

#include <algorithm>
#include <mutex>

static std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

void addAuthRoutes(httplib::Server& server, ServerContext& ctx) {
    server.Post("/api/auth/login", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonBody(req, res);
        if (!body) return;
        FieldErrors errors;
        const auto email = textField(*body, "email", true, errors);
        const auto password = textField(*body, "password", true, errors);
        // Past this point both fields hold a value, so dereferencing them below is valid.
        if (!errors.empty()) return errors.send(res);

        // Held until the handler returns, because user points into the store and writeUser still
        // reads through it.
        std::shared_lock lock(ctx.store.mutex);
        const User* user = ctx.store.userByEmail(lowerAscii(*email));
        // An unknown e-mail costs the same hash as a wrong password, so the answer time does
        // not tell which accounts exist.
        static const std::string decoySalt = randomHex128();
        const Digest given = hashPassword(*password, user ? user->passwordSalt : decoySalt);
        // The null test has to stay first, as the comparison reads through user.
        if (!user || !sameDigest(given, user->passwordHash))
            return sendMessage(res, 401, "E-mail ou senha inválidos.");

        JsonWriter w;
        w.beginObject();
        w.key("token").value(ctx.sessions.issue(user->id));
        w.key("user");
        writeUser(w, ctx.store, *user);
        w.endObject();
        sendJson(res, 200, w.take());
    });

    server.Get("/api/auth/me", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const auto me = authenticate(ctx, req, res);
        if (!me) return;
        std::shared_lock lock(ctx.store.mutex);
        const User* user = ctx.store.user(*me);
        // The session gives only an id; the user it names is looked up separately and may not be
        // found.
        if (!user)
            return sendMessage(res, 401, "Sessão expirada ou inválida. Faça login novamente.");
        JsonWriter w;
        writeUser(w, ctx.store, *user);
        sendJson(res, 200, w.take());
    });

    server.Post("/api/auth/logout", [&ctx](const httplib::Request& req, httplib::Response& res) {
        if (!authenticate(ctx, req, res)) return;
        ctx.sessions.revoke(bearerToken(req));
        sendMessage(res, 200, "Sessão encerrada.");
    });
}
