* Makes zahlungen.sav with GNU PSPP 1.6 ("pspp zahlungen.sps" in this folder):
* a date in EDATE10, a date and time, texts with umlauts in a UTF-8 file,
* system-missing values where a field is left empty.
SET LOCALE='UTF-8'.
DATA LIST LIST (';') /Empfänger (A30) IBAN (A34) Betrag (F10.2) Fällig (EDATE10)
    Gebucht (DATETIME20) Anzahl (F3.0).
BEGIN DATA
Müller & Söhne GmbH;DE89 3704 0044 0532 0130 00;1250.50;18.12.2026;17-DEC-2026 14:30:00;3
Ørsted Nordic ApS;DK50 0040 0440 1162 43;12500;;;
Société Générale;FR14 2004 1010 0505 0001 3M02 606;-7.25;05.01.2027;04-JAN-2027 09:15:00;1
END DATA.
SAVE OUTFILE='zahlungen.sav'.
