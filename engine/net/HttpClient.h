#pragma once
// HTTP(S) requests on a worker thread (libcurl). Results are handed back to the main thread in the
// Input phase of a frame: callbacks run there and a response reads as done only from then on.

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

/// What to send. HTTPS peers are always verified.
struct HttpRequest {
    enum class Method { Get, Post, Put, Patch, Delete };
    Method method = Method::Get;
    std::string url;
    std::string body;
    /// Sent as Content-Type when there is a body.
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    /// The whole transfer, connection included, must end within this time.
    double timeoutSeconds = 10;
};

/// The result of one request. Read it on the main thread once IsDone().
class HttpResponse : public std::enable_shared_from_this<HttpResponse> {
public:
    /// In progress until handed over; then ok for a 2xx status, failed otherwise. A failure's
    /// message is a line for the player ("HTTP/1.1 404 Not Found", "Timeout was reached ...") and
    /// its detail the HTTP status when the server answered (0 for no answer: refused, unreachable,
    /// TLS failure, timeout, cut off).
    const engine::Status& GetStatus() const { return status_; }
    bool IsDone() const { return !status_.IsInProgress(); }
    /// The HTTP status, 0 when no answer came.
    int HttpStatus() const { return httpStatus_; }
    /// Failed with no answer from the server.
    bool IsNetworkError() const { return status_.IsFailed() && httpStatus_ == 0; }
    bool TimedOut() const { return timedOut_; }
    const std::string& Body() const { return body_; }
    /// The body as JSON, members in the order of the text; failed when it is not JSON.
    Result<Value> BodyJson() const;

    /// For routines: `co_await response->Wait();` resumes on the first frame after completion.
    auto Wait() const {
        return WaitUntil{[self = shared_from_this()] { return self->IsDone(); }};
    }

private:
    friend class HttpClient;
    engine::Status status_ = engine::Status::Pending();
    int httpStatus_ = 0;
    bool timedOut_ = false;
    std::string body_;
};

using HttpResponsePtr = std::shared_ptr<const HttpResponse>;

/// The engine's HTTP client: `Engine::Get().GetSystem<HttpClient>()`.
class HttpClient : public EngineSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient() override;

    /// Starts a transfer. `onDone` (optional) runs on the main thread when the result is handed over.
    HttpResponsePtr Send(HttpRequest request, Callback onDone = {});
    HttpResponsePtr Get(std::string url, Callback onDone = {});
    /// PATCH with a JSON body.
    HttpResponsePtr Patch(std::string url, std::string jsonBody, Callback onDone = {});

    /// Certificates to trust instead of the system's (a self-signed ranking server); empty for the system's.
    void SetCaFile(std::string path) { caFile_ = std::move(path); }
    /// Bodies larger than this end the transfer as a network error.
    void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

    /// Transfers finished on the worker and waiting for the next Input phase.
    size_t AwaitingDelivery() const;
    /// Transfers started and not yet handed over.
    size_t InFlight() const { return inFlight_; }

    /// Hands finished transfers to the main thread; runs in FramePhase::Input.
    void Deliver();
    void OnPhase(FramePhase phase, float deltaSeconds) override;

    struct Transfer;  // worker-side state of one request

private:
    void StartWorker();
    void WorkerLoop();

    std::string caFile_;
    size_t maxBodyBytes_ = 16u << 20;
    size_t inFlight_ = 0;  // main thread only

    void* multi_ = nullptr;  // CURLM*, owned by the worker loop once started
    std::thread worker_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_, finished_;
    bool stopping_ = false;
};

}  // namespace engine
