% Structures: fields, dynamic field names, struct arrays, nested fields and deletion.
s = struct();
s.name = 'sensor';
s.data.values = [1 2 3];
s.data.units = 'mV';
s.('created') = now;

field = 'gain';
s.(field) = 2.5;
g = s.(field);
v = s.data.values(2);

people(1).name = 'Ann';
people(2).name = 'Bob';
people(2).age = 40;
all_names = {people.name};
ages = [people.age];

t = struct('a', {1, 2, 3});
[t.b] = deal(0);
n = numel(t);

config.paths{1} = '/tmp';
config.paths{end+1} = '/home';
config.limits(3).max = 10;

fn = fieldnames(s);
for i = 1:numel(fn)
    f = fn{i};
    if isstruct(s.(f))
        fprintf('%s is a struct\n', f);
    end
end

s = rmfield(s, 'created');
has = isfield(s, {'name', 'missing'});
nested = s.data;
nested.values(end) = [];
s = setfield(s, 'extra', getfield(s, 'gain') * 2);
disp(s);
