#pragma once

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "net/RequestKind.h"

// What an answer meant. Each kind produces only the outcomes its row of the catalogue names.
enum class ServiceOutcome {
    TransferFailed,    // no response, or an unsuccessful transfer (after the attempts allowed)
    Transient,         // the service answered "-111", "-222" or "-333" (after the attempts allowed)
    Empty,             // an empty body, where the kind tells it apart
    Success,           // logged in, registered, changed, code sent, feedback taken, list accepted
    Rejected,          // the kind's refusal: wrong account, change refused, no points, ...
    InvalidName,       // register: "-1"
    ForbiddenWords,    // register: "-2"
    NameTaken,         // register: "-3"
    RegisterFailed,    // register: "0"
    NotBound,          // isBindQQ: an object whose "code" is not 1
    GivenBefore,       // operBeiScore: "code" 0
    WrongCode,         // the service found the typed SMS code wrong or expired ("-7")
    ConfirmNewNumber,  // number change, our service: a code went to the new number ("2;sid=")
    NoBoundMobile,     // find-password check: no 11-character bound number
    Unreadable,        // a JSON answer that is not accepted
    Ignored,           // nothing further happens
    SessionRefused,    // a private request's renewed login was refused: log in again
};

// One answer as the sending scene sees it, with the fixed texts to show for it.
struct ServiceAnswer {
    RequestKind kind = RequestKind::Login;
    ServiceOutcome outcome = ServiceOutcome::Ignored;
    // The whole body as received (empty after a failed transfer).
    std::string body;
    // For the scene's message box; empty when the outcome shows none.
    std::string message;
    // For the view's error text (login, binding and registration views); empty when none.
    std::string errorText;
    // Transfers made before this answer was reported.
    int attempts = 0;

    // The session token of a success answer ("1;tk=TOKEN", or isBindQQ's "token").
    std::string token;
    // isBindQQ: the bound account's name.
    std::string userName;
    // operBeiScore: the points awarded.
    int score = 0;
    // updateMobileCode: a service that returns the code itself (digits, compared locally) ...
    std::string smsCode;
    // ... or, ours, a ticket (starts with a letter) to send back with the typed code.
    std::string smsTicket;
    // Find-password check: the bound number as the service gave it (may be masked).
    std::string boundMobile;
    // An accepted JSON document (object or array as the kind reads it); null otherwise.
    std::shared_ptr<const rapidjson::Document> json;
};
