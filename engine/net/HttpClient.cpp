/*
 * Runs HTTP requests through libcurl's multi interface on one worker thread and hands the results
 * back on the main thread. Send queues a Transfer under the mutex and wakes the worker, which sets
 * up its curl handle, drives it alongside the others, has Finish turn the outcome into a Status
 * and moves it to the finished list. Deliver takes that list in the Input phase, fills in the
 * responses and runs the callbacks. A Transfer has one owner at a time, so the lock covers just
 * the two lists and the stop flag.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Owned by the worker from Send() until it is finished; then by the main thread.
struct HttpClient::Transfer {
    // curl reads the request body and writes the error buffer in place, so both must outlive the
    // easy handle.
    HttpRequest request;
    std::shared_ptr<HttpResponse> response;
    Callback onDone;
    // Copied in Send, so a later SetCaFile or SetMaxBodyBytes on the main thread cannot race with
    // the worker.
    std::string caFile;
    size_t maxBodyBytes = 0;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    bool headersEnded = false;  // the blank line after the last status line's headers arrived
    bool tooLarge = false;

    // The result, copied into the response on the main thread.
    Status result = Status::Pending();
    int status = 0;
    bool timedOut = false;
    std::string body;

    ~Transfer() {
        // The handle goes first, since it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

const char* MethodName(HttpRequest::Method m) {
    switch (m) {
        case HttpRequest::Method::Get: return "GET";
        case HttpRequest::Method::Post: return "POST";
        case HttpRequest::Method::Put: return "PUT";
        case HttpRequest::Method::Patch: return "PATCH";
        case HttpRequest::Method::Delete: return "DELETE";
    }
    return "GET";
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    // With a limit of 10 and 8 bytes held, 2 more fit exactly but 3 more are refused. The flag
    // lets Finish tell this abort from other write errors.
    if (t->body.size() + n > t->maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// curl calls this for each header line, not zero-terminated, and takes a return value other than
// the full length as an error.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {  // a new status line (after a redirect or "100 Continue")
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
        t->statusLine.assign(line);
        t->headersEnded = false;
    } else if (line == "\r\n" || line == "\n") {
        t->headersEnded = true;
    }
    return n;
}

// curl's limit in milliseconds. A number that is not positive (or NaN) takes the default; a huge one
// is clamped, since converting it to long unchecked is undefined (and came out as 1 ms).
long TimeoutMs(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, also takes the default.
    if (!(seconds > 0)) seconds = HttpRequest{}.timeoutSeconds;
    constexpr double kLongest = double(std::numeric_limits<int32_t>::max());  // about 24 days
    // Rounding up turns 0.0004 s into 1 ms; a plain cast would give 0, which curl reads as no
    // limit.
    return long(std::clamp(std::ceil(seconds * 1000), 1.0, kLongest));
}

void Configure(HttpClient::Transfer& t) {
    CURL* e = t.easy = curl_easy_init();
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Timeouts must not use signals, which are unsafe in a program with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.caFile.c_str());
    const long timeoutMs = TimeoutMs(r.timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Without this, curl's own connect limit could end a request that was given a longer time.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "FiringLine/1.0");
    // A declared Content-Length beyond the limit ends the transfer before the body; OnBody guards the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(std::min<size_t>(t.maxBodyBytes, size_t(INT64_MAX))));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

    if (r.method == HttpRequest::Method::Get) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, MethodName(r.method));
        // A DELETE without a body sends neither body nor Content-Type; POST, PUT and PATCH send an
        // empty body explicitly.
        if (!r.body.empty() || r.method != HttpRequest::Method::Delete) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            // The explicit size lets a body contain zero bytes; curl would otherwise stop at the
            // first one.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
            std::string type = "Content-Type: " + (r.contentType.empty() ? std::string("application/octet-stream") : r.contentType);
            t.headers = curl_slist_append(t.headers, type.c_str());
        }
    }
    // An empty value removes the header, so curl does not hold back a larger body waiting for "100
    // Continue".
    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const auto& [name, value] : r.headers) t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

void Finish(HttpClient::Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // A reply cut off inside its headers may read as CURLE_OK, with the status of its first line.
    const bool cutOff = !t.statusLine.empty() && !t.headersEnded && (code == CURLE_OK || code == CURLE_PARTIAL_FILE);
    if (code == CURLE_OK && !cutOff) {
        t.status = int(status);
        // A 404 becomes a failure with the message "HTTP/1.1 404 Not Found" and detail 404, and
        // the body is kept for the caller.
        if (status >= 200 && status < 300) t.result = Status::Success();
        else t.result = Status::Failure(t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine, int(status));
        return;
    }
    t.status = 0;
    t.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    std::string why;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) why = "Response too large";
    else if (cutOff) why = "Incomplete reply from server";
    else if (t.errorBuffer[0]) why = t.errorBuffer;
    else why = curl_easy_strerror(code);
    t.result = Status::Failure(std::move(why));
    // A partial body is dropped, so a transfer that counts as unanswered has status 0 and no text.
    t.body.clear();
}

}  // namespace

Result<Value> HttpResponse::BodyJson() const {
    return ParseJson(body_);
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        // The worker uses the multi handle until it returns, so cleanup has to wait for the join.
        worker_.join();
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::StartWorker() {
    // Every engine has a client; libcurl and the worker start with the first request.
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!initialised) Log::Error("net", "libcurl failed to initialise");
    // Must be set before the thread starts: WorkerLoop reads the pointer once, on entry.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { WorkerLoop(); });
}

HttpResponsePtr HttpClient::Send(HttpRequest request, Callback onDone) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->response = std::make_shared<HttpResponse>();
    t->onDone = std::move(onDone);
    t->caFile = caFile_;
    t->maxBodyBytes = maxBodyBytes_;
    // Taken now because the transfer is moved into the queue below and then belongs to the worker.
    HttpResponsePtr response = t->response;
    if (!worker_.joinable()) StartWorker();
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(t));
    }
    // Cannot come too late even if the worker is already done, since Deliver runs on this same
    // thread.
    ++inFlight_;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return response;
}

HttpResponsePtr HttpClient::Get(std::string url, Callback onDone) {
    HttpRequest r;
    r.url = std::move(url);
    return Send(std::move(r), std::move(onDone));
}

HttpResponsePtr HttpClient::Patch(std::string url, std::string jsonBody, Callback onDone) {
    HttpRequest r;
    r.method = HttpRequest::Method::Patch;
    r.url = std::move(url);
    r.body = std::move(jsonBody);
    return Send(std::move(r), std::move(onDone));
}

void HttpClient::WorkerLoop() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& t : queued_) {
                Configure(*t);
                curl_multi_add_handle(multi, t->easy);
                active.push_back(std::move(t));
            }
            queued_.clear();
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out first: the message is no longer valid once its handle is removed from the
            // multi handle.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
            assert(it != active.end());
            curl_multi_remove_handle(multi, easy);
            Finish(**it, code);
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(*it));
            active.erase(it);
        }
        // Sleeps until a socket is ready, a curl timer is due, a second has passed or
        // curl_multi_wakeup is called by Send or the destructor.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: transfers still running are dropped without a result.
    for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
}

size_t HttpClient::AwaitingDelivery() const {
    std::lock_guard lock(mutex_);
    return finished_.size();
}

void HttpClient::Deliver() {
    if (inFlight_ == 0) return;  // nothing can have finished: no lock in a frame without requests
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // Swapping empties the shared list and frees the lock before callbacks run; a callback may
        // call Send, which locks the same mutex.
        done.swap(finished_);
    }
    for (auto& t : done) {
        HttpResponse& r = *t->response;
        r.httpStatus_ = t->status;
        r.timedOut_ = t->timedOut;
        r.body_ = std::move(t->body);
        r.status_ = std::move(t->result);
        // Lowered before the callback, so InFlight() read there no longer counts this request.
        --inFlight_;
        if (!r.status_.IsOk())
            Log::Warning("net", std::string(MethodName(t->request.method)) + " " + t->request.url + ": " + r.status_.Message());
        if (t->onDone) t->onDone(r);
    }
}

void HttpClient::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::Input) Deliver();
}

}  // namespace engine
