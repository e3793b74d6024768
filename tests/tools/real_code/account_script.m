% Uses the handle class and its events from a script.
acct = Account('ann', 100);
listener = addlistener(acct, 'LowBalance', @(src, evt) fprintf('low: %s\n', src.Owner));
acct.deposit(50);
deposit(acct, 25);
ok = acct.withdraw(1000);
if ~ok
    disp(acct.History);
end
b = acct.Balance;
n = numel(acct.History);
last = acct.History{end};
a2 = Account.fromStruct(struct('owner', 'bob', 'balance', 3));
c = Color.Red;
warm = c.isWarm();
p = Polynomial([1 2 3]);
y = evaluate(p, 2);
mc = ?Account;
delete(listener);
