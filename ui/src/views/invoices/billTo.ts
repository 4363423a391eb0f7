// The bill-to text and the client it belongs to. Answers for a client that
// is no longer chosen are dropped, and the text is written back only once it
// is the chosen client's own (loaded for it, or typed since the switch), so
// one client's address is never stored or printed under another.
export interface BillTo {
  client: string;
  text: string;
  // The text was loaded for `client`, or the user typed it after choosing it.
  ready: boolean;
  typed: boolean;
  // Why the stored text could not be read, while nothing was typed since.
  failed: string | null;
}

export type BillToEvent =
  | { kind: "choose"; client: string }
  | { kind: "loaded"; client: string; details: string | null }
  | { kind: "failed"; client: string; error: string }
  | { kind: "typed"; text: string };

export const initialBillTo = (client: string): BillTo => ({
  client,
  text: "",
  ready: false,
  typed: false,
  failed: null,
});

export function billToReducer(s: BillTo, e: BillToEvent): BillTo {
  switch (e.kind) {
    case "choose":
      if (e.client === s.client) return s;
      return { client: e.client, text: s.text, ready: false, typed: false, failed: null };
    case "loaded":
      if (e.client !== s.client || s.typed || (s.ready && s.text === (e.details ?? ""))) return s;
      return { ...s, text: e.details ?? "", ready: true };
    case "failed":
      if (e.client !== s.client || s.typed || s.ready) return s;
      return { ...s, text: "", failed: e.error };
    case "typed":
      return { ...s, text: e.text, ready: true, typed: true, failed: null };
  }
}
