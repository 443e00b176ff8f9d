/* Writes ZAHLUNG.DB and ZAHLUNG.MB, the Paradox table of the import tests and
 * its blob file, with pxlib's writer, so that the reader meets a table that
 * another program wrote; given a name and a password, the same table
 * encrypted, without the long memo. Built and run by hand in this folder, not by the project:
 *   cc -o /tmp/make_paradox make_paradox.c $(pkg-config --cflags --libs pxlib)
 *   /tmp/make_paradox && /tmp/make_paradox GEHEIM.DB geheim
 * pxlib stores texts as given: they are written here in code page 1252, the
 * code page the header names, and each fits its field (pxlib does not cut). */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kFields = 14 };

static const pxfield_t kLayout[kFields] = {
    {"Empf\xe4nger", pxfAlpha, 40, 0}, {"Betrag", pxfCurrency, 8, 0},
    {"IBAN", pxfAlpha, 34, 0},         {"BIC", pxfAlpha, 11, 0},
    {"Ausf\xfchrung", pxfDate, 4, 0},  {"Erfasst", pxfTimestamp, 8, 0},
    {"Uhrzeit", pxfTime, 4, 0},        {"Nr", pxfAutoInc, 4, 0},
    {"Anzahl", pxfShort, 2, 0},        {"Kurs", pxfNumber, 8, 0},
    {"Bezahlt", pxfLogical, 1, 0},     {"Anteil", pxfBCD, 17, 2},
    {"Notiz", pxfMemoBLOb, 20, 0},     {"Daten", pxfBytes, 4, 0},
};

/* Days since 1 January of year 1 (day 1), as Paradox counts dates. */
static long days(int year, int month, int day)
{
    return PX_GregorianToSdn(year, month, day) - 1721425;
}

/* One record; a null pointer or zero leaves a field empty (all bytes 0). */
struct Payment
{
    const char *name;
    double amount;
    const char *iban, *bic;
    long date;
    double stamp; /* milliseconds since day 1 */
    long time;    /* milliseconds since midnight */
    long number, count;
    double rate;
    int paid; /* -1: empty */
    const char *share, *note;
    int bytes;
};

static void put(pxdoc_t *doc, const struct Payment *p)
{
    char record[256];
    char *at[kFields];
    memset(record, 0, sizeof record);
    for (int i = 0, offset = 0; i < kFields; offset += kLayout[i].px_flen, ++i)
        at[i] = record + offset;
    PX_put_data_alpha(doc, at[0], 40, (char *) p->name);
    PX_put_data_double(doc, at[1], 8, p->amount);
    PX_put_data_alpha(doc, at[2], 34, (char *) p->iban);
    if (p->bic)
        PX_put_data_alpha(doc, at[3], 11, (char *) p->bic);
    if (p->date)
        PX_put_data_long(doc, at[4], 4, (int) p->date);
    if (p->stamp)
        PX_put_data_double(doc, at[5], 8, p->stamp);
    PX_put_data_long(doc, at[6], 4, (int) p->time);
    PX_put_data_long(doc, at[7], 4, (int) p->number);
    PX_put_data_short(doc, at[8], 2, (short) p->count);
    PX_put_data_double(doc, at[9], 8, p->rate);
    if (p->paid >= 0)
        PX_put_data_byte(doc, at[10], 1, (char) p->paid);
    if (p->share)
        PX_put_data_bcd(doc, at[11], 2, (char *) p->share);
    if (p->note)
        PX_put_data_blob(doc, at[12], 20, (char *) p->note, (int) strlen(p->note));
    if (p->bytes)
        PX_put_data_bytes(doc, at[13], 4, "\x01\x02\x03\x04");
    if (PX_put_record(doc, record) < 0) {
        fprintf(stderr, "cannot write the record of %s\n", p->iban);
        exit(1);
    }
}

int main(int argc, char **argv)
{
    /* With a password the table's blocks are stored encrypted. */
    const char *name = argc > 2 ? argv[1] : "ZAHLUNG.DB";
    pxdoc_t *doc = PX_new();
    /* pxlib takes the field list and frees it with the document. */
    pxfield_t *fields = doc->malloc(doc, sizeof kLayout, "fields");
    for (int i = 0; i < kFields; ++i) {
        fields[i] = kLayout[i];
        fields[i].px_fname = PX_strdup(doc, kLayout[i].px_fname);
    }
    if (PX_create_file(doc, fields, kFields, name, pxfFileTypNonIndexDB) < 0)
        return 1;
    PX_set_value(doc, "codepage", 1252);
    PX_set_tablename(doc, "ZAHLUNG");
    /* Memos longer than their field's 10 bytes in the record go to the
     * blob file beside the table, named like it with the extension MB. For an
     * encrypted table pxlib writes a wrong blob pointer into the record, so
     * that table gets no blob file and the long memo stays empty. */
    const int encrypted = argc > 2;
    if (encrypted) {
        PX_set_parameter(doc, "password", argv[2]);
    } else if (PX_set_blob_file(doc, "ZAHLUNG.MB") < 0) {
        return 1;
    }
    const double msPerDay = 86400000.0;
    const char *longNote = encrypted ? NULL : "Facture 2026-118 du 1er d\xe9" "cembre, acompte";
    const struct Payment payments[] = {
        {"M\xfcller & S\xf6hne GmbH", 1250.50, "DE89 3704 0044 0532 0130 00", "COBADEFFXXX",
         days(2026, 12, 18), days(2026, 12, 11) * msPerDay + (14 * 60 + 30) * 60000.0,
         (8 * 60 + 15) * 60000L, 1, 3, 1.5, 1, "12.50", "Skonto 2%", 1},
        {"\xc9tablissements Dupont et Fils SARL", 99.99, "FR14 2004 1010 0505 0001 3M02 606",
         "PSSTFRPPXXX", days(2026, 12, 21), 0, 0, 2, -2, -0.25, 0, "-3.75", longNote, 0},
        {"\xd8rsted Nordic ApS", 12500, "DK50 0040 0440 1162 43", NULL, 0, 0, 0, 3, 0, 0, -1,
         NULL, NULL, 0},
    };
    for (size_t i = 0; i < sizeof payments / sizeof payments[0]; ++i)
        put(doc, &payments[i]);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}
