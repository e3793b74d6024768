function db = struct_arrays(n)
% Struct arrays, dynamic fields and comma-separated lists.
db = struct('id', num2cell(1:n), 'tags', {{}});
for k = 1:n
    db(k).tags = {sprintf('t%d', k)};
    db(k).meta.created = now;
    db(k).meta.owner = getenv('USER');
end
field = 'score';
for k = 1:numel(db)
    db(k).(field) = k^2;
end
scores = [db.score];
[db.flag] = deal(false);
[db(scores > 4).flag] = deal(true);
ids = {db.id};
first = db(1).tags{1};
last = db(end).tags{end}(end);
names = fieldnames(db);
for f = names'
    name = f{1};
    fprintf('%s: %s\n', name, class(db(1).(name)));
end
s = struct();
s.a.b.c = 1;
s.a.b(2).c = 2;
s.list{3} = 'x';
s.m(2, 3) = 5;
c = struct2cell(s);
t = rmfield(s, 'm');
if isfield(t, 'a') && ~isfield(t, 'm')
    t.a = setfield(t.a, 'd', 4);
end
x = getfield(s, 'a', 'b', {2}, 'c');
