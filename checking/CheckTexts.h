/*
 * Holds the fixed texts of the check run as German and English pairs. Text::in picks one by a
 * flag, and the check run either sets the picked text as a result line or appends it to a
 * transfer's remark. Remark texts are framed by " < " and " > " so that several of them still read
 * apart in one remark.
 */
#pragma once

// The texts of the check run, German and English, with their trailing blanks.
namespace checking::texts {

// Both members point to string literals, so a Text can be a constexpr constant.
struct Text
{
    const char* german;
    const char* english;
    // The check run passes its `english` flag straight through, so every text follows the language
    // chosen for the whole run.
    const char* in(bool isEnglish) const { return isEnglish ? english : german; }
};

// Set as the date result line when the settings' creation date lies after the execution date, or
// when the execution date lies more than 15.0 days after the creation date.
inline constexpr Text kBeforeCreation{"liegt vor dem Erstellungsdatum !  ",
                                      "lies before the date of preparation !  "};
inline constexpr Text kAfter15Days{"liegt mehr als 15 Tage nach dem Erstellungsdatum !  ",
                                   "lies more than 15 days after the date of preparation !  "};
// These three set the ordering party's name, bank code and account lines when the value is empty,
// null or not a whole number the writer can take unchanged.
inline constexpr Text kNoClientName{"Auftraggebername fehlt! ", "Client incorrect ! "};
inline constexpr Text kNoBankCode{"Bankleitzahl fehlt! ", "Bank Code Number incorrect! "};
inline constexpr Text kNoAccount{"Konto-Nr. fehlt! ", "Account number incorrect! "};

// Remark texts for a single transfer, appended in the order the check run applies its rules.
inline constexpr Text kBelowOne{" < Betrag kleiner als 1 EUR > ",
                                " < Amount smaller than 1 EUR > "};
inline constexpr Text kOver50000{" < Betrag über 50.000 EUR > ", " < Amount over 50.000 EUR > "};
inline constexpr Text kReportable{" < Meldepflichtiger Betrag > ", " < notifiable amount > "};
inline constexpr Text kAmountTooLarge{" < Betrag zu groß für die DTAZV-Datei > ",
                                      " < Amount too large for the DTAZV file > "};
inline constexpr Text kNoName{" < Name fehlt > ", " < Name incorrect > "};
inline constexpr Text kPurposeTooLong{" < Verwendungszweck zu lang für die DTAZV-Datei > ",
                                      " < Purpose too long for the DTAZV file > "};
inline constexpr Text kWrongIban{" < IBAN falsch > ", " < IBAN incorrect > "};
inline constexpr Text kWrongBic{" < BIC falsch > ", " < BIC incorrect > "};
inline constexpr Text kDateBeforeCreation{" < Ausführungsdatum liegt vor dem Erstellungsdatum > ",
                                          " < Remark date lies before the date of preparation > "};
inline constexpr Text kDateAfter15Days{
    " < Ausführungsdatum mehr als 15 Tage nach dem Erstellungsdatum > ",
    " < Remark date more than 15 days after the date of preparation > "};
// A value that another program stored in a form its field cannot be read as.
inline constexpr Text kUnreadableAmount{" < Betrag nicht lesbar > ", " < Amount unreadable > "};
inline constexpr Text kUnreadableDate{" < Ausführungsdatum nicht lesbar > ",
                                      " < Execution date unreadable > "};

// A transfer the SEPA file cannot carry; the country or the currency and
// " > " follow.
inline constexpr Text kNotSepaCountry{" < keine SEPA-Zahlung: IBAN aus ",
                                      " < no SEPA payment: IBAN from "};
inline constexpr Text kNotSepaCurrency{" < keine SEPA-Zahlung: Währung ",
                                       " < no SEPA payment: currency "};

// kNone fills a counter line whose count is 0; otherwise kNotExecuted follows the count, so 3
// wrong IBANs give "3 ( wird nicht ausgeführt )".
inline constexpr Text kNone{"keine", "none"};
inline constexpr Text kNotExecuted{" ( wird nicht ausgeführt )", " ( does not implement )"};
// The reportable line appends this to its count only when reporting is not allowed, so 2
// reportable amounts give "2" or "2 ( werden nicht ausgeführt )".
inline constexpr const char* kReportableNotExecuted = " ( werden nicht ausgeführt )";
// The final message when the verdict is "N"; with "J" the message stays empty.
inline constexpr Text kNoFile{"DTAZV Datei kann nicht erstellt werden !",
                              "DTAZV file cannot be provided !"};

} // namespace checking::texts
